// What the bar and line charts share as data displays of the main window: the chart view
// and scroller fill the display column, the chart's settings bar sits in the title bar from
// the column's left edge, the spinner and total in the bottom bar; the chart (an HVXYChart)
// runs them. Made when the sidebar shows the chart and dropped at the next choice; the first
// computation is started at once. The image export's controller, when the composition root
// gives one, is the export button's target. Main thread only.
#pragma once

#include "app/interfaces/DataDisplayInterface.h"
#include "app/interfaces/ExportControllerInterface.h"

#include <QObject>
#include <QColor>
#include <QPointer>
#include <QSize>

#include <optional>
#include <QString>

#include <functional>
#include <memory>

class HVXYChart;
class HVXYChartScrollerView;
class QLabel;
class ThemedProgressIndicator;
class XYChartView;

class HVXYChartDisplay : public QObject, public DataDisplayInterface
{
    Q_OBJECT
public:
    struct Names
    {
        QString objectName;     // the display's top view, e.g. "BarChart"
        QString accessibleName; // e.g. "Bar chart"
        QString viewName;       // the chart view, e.g. "BarChartView"
    };
    // `settingsBar` makes the chart's settings bar for the chart in the title bar it is given.
    using SettingsBarMaker = std::function<QWidget*(HVXYChart* chart, QWidget* titleBar)>;
    HVXYChartDisplay(std::unique_ptr<HVXYChart> chart, const Names& names, const SettingsBarMaker& settingsBar,
                     const DataDisplayHost& host);
    ~HVXYChartDisplay() override;

    QWidget* view() const override { return m_topView; }
    // The image export of the chart (the composition root makes it); none: the export
    // button does nothing.
    ExportControllerInterface* exportActionTarget() const override { return m_exportController.get(); }
    void setExportController(std::unique_ptr<ExportControllerInterface> controller)
    {
        m_exportController = std::move(controller);
    }

    XYChartView* chartView() const { return m_chartView; }
    QLabel* bottomInfo() const { return m_bottomInfo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    HVXYChart* xyChart() const { return m_chart.get(); }
    QWidget* settingsBarWidget() const { return m_settingsBar; }

private:
    void place();

    std::unique_ptr<HVXYChart> m_chart;
    // What lies under the container (the host's; see DataDisplayHost).
    QColor m_underlay;
    int m_underlayBottomInset = 0;
    // Tells the chart view what lies under it where it stands now (when that changed: a new
    // underlay is a new state of the view, whose growth frames then go unshown).
    void placeUnderlay();
    struct UnderlayPlace
    {
        QPoint at;
        QSize container;
        QColor frameColour;
        bool operator==(const UnderlayPlace&) const = default;
    };
    std::optional<UnderlayPlace> m_underlayPlace;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_titleBarContainer;
    QPointer<QWidget> m_bottomBarContainer;
    QPointer<QWidget> m_topView;
    QPointer<XYChartView> m_chartView;
    QPointer<HVXYChartScrollerView> m_scroller;
    QPointer<QWidget> m_settingsBar;
    QPointer<QWidget> m_bottomBar;
    QPointer<QLabel> m_bottomInfo;
    QPointer<ThemedProgressIndicator> m_spinner;
    std::unique_ptr<ExportControllerInterface> m_exportController;
};
