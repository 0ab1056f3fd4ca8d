// The pie chart display's controller: each task's share of the range as a slice in its
// colour, the total in the centre, labels by the view option with names or full paths,
// a legend that scrolls, and a popover naming the slice under the pointer.
//
// Refresh: every request appends a kind to the shared PieRefreshState (0 fetch again, 3
// only relabel: a colour, a name, the view option or the full-name switch) and starts an
// HVPieChartOperation (the executing one is cancelled). A date-range or considered-task
// change first turns the pie back to its start angle (270: twelve o'clock). A result is
// applied on the main thread (ChartResultSink): spinner off, "HideLogo" or "ShowLogo",
// the rounding check box follows, then the drawing: centre text, slices, legend; only the
// first drawing with slices animates (0.8 s), and 0.35 s after a drawing the scroller
// flashes when the chart got taller than the scroll view.
//
// Hover: the tracking rectangle (10 in from the left, top and right, down to the bottom)
// is installed when the view is laid out and on every resize; the popover shows the task
// under the pointer with its value, follows the pointer, and closes on leaving, on a
// scroll and when a new result arrives. The crosshair is pushed while it shows over the
// plain cursor and popped only if it is still ours.
//
// As a plot item it renders the chart view as shown (its whole height, the legend when it
// shows, the slices fully open) for the image export: PDF, PNG (transparent or not) or JPEG
// as the export preferences record asks. Main thread only.
#pragma once

#include "charts/data/HVPieChartOperation.h"
#include "charts/display/ChartImageExport.h"
#include "charts/data/PieRefreshState.h"
#include "charts/display/HVTaskPopoverView.h"
#include "charts/pie/HVPieChartScrollView.h"
#include "charts/pie/HVPieChartView.h"

#include "app/interfaces/PlotItemInterface.h"
#include "controls/views/ThemedProgressIndicator.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class ArrowPopoverController;
class OperationQueue;
class PersistentStoreCoordinator;

namespace PieChartKeys {
inline const QString ViewOption = QStringLiteral("HVPieChartViewOption");
inline const QString ShowSettings = QStringLiteral("HVPieChartShowSettings");
inline const QString FullTaskName = QStringLiteral("HVPieChartFullTaskName");
inline const QString HideLegend = QStringLiteral("HVPieChartHideLegend");
inline const QString DontUseRounding = QStringLiteral("HVPieChartDontUseRounding");
} // namespace PieChartKeys

class HVPieChart : public QObject, public ChartResultSink<PieChartResult>, public PlotItemInterface
{
    Q_OBJECT
public:
    struct Services
    {
        // Where the computations run; without a coordinator nothing is computed.
        PersistentStoreCoordinator* coordinator = nullptr;
        OperationQueue* queue = nullptr;
        // A task's full path by its uuid (empty: no such task).
        HVTaskPopoverView::PathLookup pathLookup;
        // The export preferences record's image choices; none without a record.
        std::function<std::optional<ChartImageOptions>()> exportOptions;
    };

    explicit HVPieChart(Services services, QObject* parent = nullptr);
    ~HVPieChart() override;

    void setChartView(HVPieChartView* view);
    void setScrollView(HVPieChartScrollView* scrollView);
    void setSpinWheel(ThemedProgressIndicator* spinner) { m_spinWheel = spinner; }
    HVPieChartView* chartView() const { return m_chartView; }
    HVPieChartScrollView* scrollView() const { return m_scrollView; }
    // PlotItemInterface.
    ArrowPopoverController* tasksPopover() const override { return m_tasksPopover.get(); }
    PlotItemKind plotItemKind() const override { return PlotItemKind::Pie; }
    ChartExportData getExportData() override;
    ChartExportData exportData(const ChartImageOptions& options);
    HVTaskPopoverView* tasksPopoverView() const { return m_popoverView; }
    const std::shared_ptr<PieRefreshState>& refreshState() const { return m_state; }

    // The result drawn (none before the first).
    std::shared_ptr<const PieChartResult> result() const { return m_result; }
    bool dataAvailable() const { return m_dataAvailable; }
    bool hasRoundedTimes() const { return m_result && m_result->values && m_result->values->hasRoundedTimes; }

    // Settings, mirrors of the user defaults.
    PieViewOption viewOption() const { return m_options.viewOption; }
    bool showFullTaskName() const { return m_options.showFullTaskName; }
    bool hideLegend() const { return m_hideLegend; }
    bool dontUseRounding() const { return m_dontUseRounding; }
    bool showSettings() const { return m_showSettings; }
    double animationDuration() const { return m_animationDuration; }
    double previousChartViewHeight() const { return m_previousChartViewHeight; }

    // Refresh requests.
    void redrawAll();
    void timeIntervalChanged();
    void consideredTasksChanged();
    void colorChanged();
    void taskNameChanged();
    void addRefetchOperationOfKind(int kind);
    // Starts an operation for the kinds pending.
    void addRefetchOperation();

    void drawChart();
    void flashScrollerIfNeeded();
    void makeSelfFirstResponder();

    // Settings actions.
    void toggleSettings();
    void viewOptionChanged(int index);
    void showFullTaskNameClicked(bool checked);
    void showLegendClicked(bool checked);
    void useRoundingClicked(bool checked);

    // Hover, in the chart view's coordinates and on the screen.
    std::optional<QRectF> trackingRect() const { return m_trackingRect; }
    void updateTrackingAreas();
    void mouseMoved(QPointF pointInView, QPointF pointOnScreen);
    void mouseExited();
    void presentTasksPopoverForSlice(qsizetype slice);
    void closeTasksPopover();
    std::optional<qsizetype> lastHighlighted() const { return m_lastHighlighted; }

signals:
    void dataApplied();
    void showSettingsChanged(bool shown);

protected:
    void applyChartData(std::shared_ptr<const PieChartResult> result, quint64 requestNumber) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void operationsEnded();
    void storeOptions();

    Services m_services;
    std::shared_ptr<PieRefreshState> m_state = std::make_shared<PieRefreshState>();
    std::shared_ptr<const PieChartResult> m_result;
    QPointer<HVPieChartView> m_chartView;
    QObject* m_watchedView = nullptr;
    QPointer<HVPieChartScrollView> m_scrollView;
    QPointer<ThemedProgressIndicator> m_spinWheel;
    std::unique_ptr<ArrowPopoverController> m_tasksPopover;
    QPointer<HVTaskPopoverView> m_popoverView;
    PieLabelOptions m_options;
    bool m_hideLegend = false;
    bool m_dontUseRounding = false;
    bool m_showSettings = false;
    bool m_dataAvailable = false;
    double m_animationDuration = 0.8;
    double m_previousChartViewHeight = 0;
    std::optional<QRectF> m_trackingRect;
    std::optional<qsizetype> m_lastHighlighted;
    QPointF m_mousePointInView;
    bool m_pushedCrosshair = false;
};
