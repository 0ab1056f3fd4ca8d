// The bar chart display's controller: the considered tasks' time stacked per day, week,
// month or year. It computes through HVBarChartOperation on the shared queue, applies the
// newest result (ChartResultSink), hands the columns, their labels and the background
// highlight to its XYChartView, and runs its settings actions and its hover popover.
//
// Only its first drawing with data animates (0.5 s: the columns grow). Settings actions
// store their user default at once: the period and the rounding switch refetch, the
// highlight only redraws. The popover shows the task of the segment under the pointer
// (BarChartPopover) and follows the pointer; it closes on leaving the columns or the view,
// on zoom and on scroll; the crosshair cursor is pushed while it shows over the plain
// cursor and popped only if it is still ours. Main thread only.
#pragma once

#include "charts/bar/BarChartLabels.h"
#include "charts/bar/BarChartPopover.h"
#include "charts/data/BarChartData.h"
#include "charts/data/ChartResultSink.h"
#include "charts/display/ChartImageExport.h"
#include "charts/display/HVTaskPopoverView.h"
#include "charts/xy/HVXYChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "app/interfaces/PlotItemInterface.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ArrowPopoverController;
class OperationQueue;
class PersistentStoreCoordinator;

namespace BarChartKeys {
inline const QString ShowSettings = QStringLiteral("HVBarChartShowSettings");
inline const QString DontUseRounding = QStringLiteral("HVBarChartDontUseRounding");
} // namespace BarChartKeys

class HVBarChart : public HVXYChart, public ChartResultSink<BarChartData>, public PlotItemInterface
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
        // A task's name, or its full path, by its uuid for the export's legend; none for a
        // task that is gone.
        std::function<std::optional<QString>(const QString& uuid, bool fullName)> taskName;
    };

    explicit HVBarChart(Services services, QObject* parent = nullptr);
    ~HVBarChart() override;

    // The popover's content view and its controller (made here).
    ArrowPopoverController* tasksPopover() const override { return m_tasksPopover.get(); }

    // PlotItemInterface: the image export renders the whole range (the visible chart when
    // every column shows, else all columns at their export width), with a legend of the
    // tasks drawn under it when asked; the visible chart is never changed.
    PlotItemKind plotItemKind() const override { return PlotItemKind::Bar; }
    ChartExportData getExportData() override;
    ChartExportData exportData(const ChartImageOptions& options);
    XYChartGeometry::ExportViewport exportViewport() const;
    // The legend's entries: one per stack, in order; a task that is gone is "(deleted task)".
    QList<ChartLegendItem> legendItems(bool fullName) const;
    HVTaskPopoverView* tasksPopoverView() const { return m_popoverView; }

    std::shared_ptr<const BarChartData> data() const { return m_data; }
    // The labels and highlight lines of the last drawing.
    const BarChartLabels& labels() const { return m_labels; }
    // The settings shown: mirrors of the user defaults.
    bool showSettings() const { return m_showSettings; }
    bool dontUseRounding() const { return m_dontUseRounding; }
    void finishAnimations();

    // The labels for the present data, columns and settings (the view's x axis aside).
    BarChartLabels generateXAxisLabels() const;

    void addRefetchOperation() override;
    void drawChart() override;
    // Places the knob, then fits the value axis to the plot's height (the scroller's
    // showing changes it).
    void calculateScroller() override;
    // The view's size changed (after a resize ended): redrawn at the new width.
    void chartResized();
    // The debounced end of a resize: the base's redraw, then chartResized's closing of the popover.
    void didEndLiveResize() override;

    // Settings actions (the settings bar's controls).
    void toggleSettings();
    void measuringPeriodChanged(int index);
    void backgroundHighlightChanged(int index);
    void useRoundingClicked(bool checked);

    // Pointer tracking, in the chart view's coordinates and on the screen.
    void mouseMoved(QPointF pointInView, QPointF pointOnScreen);
    void mouseExited();
    void viewportChanged();
    // Shows the popover for a highlighted segment (nothing for one without a task).
    void presentTasksPopoverForEntry(const ChartHighlight& highlight);
    std::optional<ChartHighlight> lastHighlighted() const { return m_lastHighlighted; }

    // ChartViewDelegate.
    void chartValueSelected(const ChartHighlight& highlight) override;
    void chartValueNothingSelected() override;
    void chartScaled(double scale) override;
    void chartTranslated(double translation) override;

signals:
    // A result was applied (the settings bar follows hasRoundedTimes).
    void dataApplied();
    void showSettingsChanged(bool shown);

protected:
    void applyChartData(std::shared_ptr<const BarChartData> data, quint64 requestNumber) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeTasksPopover();
    // Fits the value axis's top (over the growth while it runs) and repaints: the whole
    // view, or the plot alone for a step of the growth, which changes nothing else.
    void updateValueAxis(bool onlyTheValues = false);

    Services m_services;
    std::shared_ptr<const BarChartData> m_data;
    BarChartLabels m_labels;
    std::unique_ptr<ArrowPopoverController> m_tasksPopover;
    QPointer<HVTaskPopoverView> m_popoverView;
    std::optional<ChartHighlight> m_lastHighlighted;
    QPointF m_mousePointInView;
    bool m_pushedCrosshair = false;
    bool m_showSettings = false;
    bool m_dontUseRounding = false;
    bool m_loggedMissingTask = false;
    // What the view's data set was built from.
    const BarChartData* m_builtFor = nullptr;
    double m_builtColumnWidth = -1;
    BarDataSet m_pendingSet;
};
