// The pie chart as a data display of the main window: its scroll view (with the chart
// view, the overlay scroller and the rounded frame) fills the display column, its settings
// bar sits in the title bar at the column's left edge, its spinner in the bottom bar; the
// chart (HVPieChart) runs them. Made when the sidebar shows the pie chart and dropped at
// the next choice; the first computation is asked for at once. The image export's
// controller, when the composition root gives one, is the export button's target. Main
// thread only.
#pragma once

#include "charts/pie/HVPieChart.h"
#include "charts/pie/PieChartSettingsBar.h"

#include "app/interfaces/DataDisplayInterface.h"
#include "app/interfaces/ExportControllerInterface.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>


class HVPieChartDisplay : public QObject, public DataDisplayInterface
{
    Q_OBJECT
public:
    HVPieChartDisplay(HVPieChart::Services services, std::function<bool()> shiftHeld, const DataDisplayHost& host);
    ~HVPieChartDisplay() override;

    QWidget* view() const override { return m_topView; }
    // The image export of the chart (the composition root makes it); none: the export
    // button does nothing.
    ExportControllerInterface* exportActionTarget() const override { return m_exportController.get(); }
    void setExportController(std::unique_ptr<ExportControllerInterface> controller)
    {
        m_exportController = std::move(controller);
    }

    HVPieChart* chart() const { return m_chart.get(); }
    HVPieChartView* chartView() const { return m_chartView; }
    HVPieChartScrollView* scrollView() const { return m_scrollView; }
    PieChartSettingsBar* settingsBar() const { return m_settingsBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    std::unique_ptr<HVPieChart> m_chart;
    std::unique_ptr<ExportControllerInterface> m_exportController;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_titleBarContainer;
    QPointer<QWidget> m_bottomBarContainer;
    QPointer<QWidget> m_topView;
    QPointer<HVPieChartScrollView> m_scrollView;
    QPointer<HVPieChartView> m_chartView;
    QPointer<PieChartSettingsBar> m_settingsBar;
    QPointer<QWidget> m_bottomBar;
    QPointer<ThemedProgressIndicator> m_spinner;
};
