// The line chart as a data display of the main window: its chart view and scroller fill the
// display column, its settings bar sits in the title bar at the column's left edge, its
// spinner and total in the bottom bar; the chart (HVLineChart) runs them. Made when the
// sidebar shows the line chart and dropped at the next choice; the first computation is
// asked for at once. Main thread only.
#pragma once

#include "charts/line/LineChartSettingsBar.h"
#include "charts/line/HVLineChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "app/DataDisplayInterface.h"
#include "app/ExportControllerInterface.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "controls/views/ThemedProgressIndicator.h"

#include <QLabel>

class HVLineChartDisplay : public QObject, public DataDisplayInterface
{
    Q_OBJECT
public:
    HVLineChartDisplay(HVLineChart::Services services, std::function<bool()> shiftHeld, const DataDisplayHost& host);
    ~HVLineChartDisplay() override;

    QWidget* view() const override { return m_topView; }
    // The image export of the chart (the composition root makes it); none: the export
    // button does nothing.
    ExportControllerInterface* exportActionTarget() const override { return m_exportController.get(); }
    void setExportController(std::unique_ptr<ExportControllerInterface> controller)
    {
        m_exportController = std::move(controller);
    }

    HVLineChart* chart() const { return m_chart.get(); }
    XYChartView* chartView() const { return m_chartView; }
    LineChartSettingsBar* settingsBar() const { return m_settingsBar; }
    QLabel* bottomInfo() const { return m_bottomInfo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    std::unique_ptr<HVLineChart> m_chart;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_titleBarContainer;
    QPointer<QWidget> m_bottomBarContainer;
    QPointer<QWidget> m_topView;
    QPointer<XYChartView> m_chartView;
    QPointer<HVXYChartScrollerView> m_scroller;
    QPointer<LineChartSettingsBar> m_settingsBar;
    QPointer<QWidget> m_bottomBar;
    QPointer<QLabel> m_bottomInfo;
    QPointer<ThemedProgressIndicator> m_spinner;
    std::unique_ptr<ExportControllerInterface> m_exportController;
};
