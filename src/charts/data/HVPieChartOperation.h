// The pie chart's background computation (ChartDataOperation). It takes the pending
// refresh kinds as a snapshot once its context is made: with a kind other than relabel it
// fetches the values anew (and keeps them as the newest in the shared state), otherwise it
// works on the newest fetched values and never calls the data routine; with any kind it
// labels and colours the entries by the label options of that moment. The result hands
// over the values (shared, not copied), labels, colours and the kinds it consumed.
//
// Kinds it took come back (in front of later ones) when it stops before its result is
// applied: cancelled after taking them, or its result dropped for a newer one. A read
// error of the store consumes them (the chart keeps what it shows; asking again would
// meet the same error). When the last live operation of the chart ends, the state's
// callback runs on the main thread, so kinds that came back are not left pending.
#pragma once

#include "charts/data/ChartDataOperation.h"
#include "charts/data/PieChartLabels.h"
#include "charts/data/PieRefreshState.h"

#include <functional>

class HVCDTask;

struct PieChartResult
{
    // None before any values were fetched.
    std::shared_ptr<const PieChartData> values;
    PieSliceTexts texts;
    PieLabelOptions options;
    // The kinds this result consumed (empty: an operation that found nothing pending).
    QList<int> kinds;
    bool fetched = false;
    // None without a measuring (setMeasure) or labels.
    std::shared_ptr<const PieLabelAdvances> labelAdvances;
};

class HVPieChartOperation final : public ChartDataOperation
{
public:
    using Routine = PieChartData (*)(HVManagedObjectContext*, const ChartRequest&);

    // Main thread: an operation for `chart` sharing `state`; `routine` computes the values
    // (the pie's data routine by default; tests count their calls).
    static std::shared_ptr<HVPieChartOperation> create(ChartResultSink<PieChartResult>* chart,
                                                       std::shared_ptr<PieRefreshState> state, ChartRequest request,
                                                       PersistentStoreCoordinator* coordinator,
                                                       Routine routine = &ChartComputations::getPieChartData);
    ~HVPieChartOperation() override;

    // A task's name, full path and colour data from `task` (none for no task).
    static std::optional<PieTaskInfo> taskInfo(const HVCDTask* task);

    // Main thread, before the operation is queued: measures the labels (without their
    // small-slice marker) on the worker once they are made, so the chart need not lay them
    // out to measure them. It must read nothing but what it captured.
    using Measure = std::function<PieLabelAdvances(const QStringList& labels)>;
    void setMeasure(Measure measure) { m_measure = std::move(measure); }

protected:
    void compute(HVManagedObjectContext* context) override;
    void handOver() override;

private:
    HVPieChartOperation(ChartResultSink<PieChartResult>* chart, std::shared_ptr<PieRefreshState> state,
                        ChartRequest request, PersistentStoreCoordinator* coordinator, Routine routine);

    ChartResultSink<PieChartResult>::WeakRef m_chart;
    std::shared_ptr<PieRefreshState> m_state;
    Routine m_routine;
    Measure m_measure;
    std::shared_ptr<const PieChartResult> m_result;
    QList<int> m_taken;
    bool m_consumed = false;
};
