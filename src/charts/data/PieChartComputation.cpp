// The pie chart's slices.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

#include <algorithm>

namespace ChartComputations {

PieChartData getPieChartData(HVManagedObjectContext* context, const ChartRequest& request)
{
    ChartTasks tasks(context, request);
    PieChartData data;
    for (const HVCDTask* task : tasks.candidates()) {
        if (!tasks.counts(task))
            continue;
        double seconds = 0;
        tasks.forEachTimingSet(task, request.startDay, request.endDay,
                               [&](const HVCDTimingSet*, double value) { seconds += value; });
        if (!(seconds > 0))
            continue;
        tasks.noteRounding(task);
        data.entries.append({seconds, task->uuid()});
        data.totalTime += seconds;
    }
    std::stable_sort(data.entries.begin(), data.entries.end(),
                     [](const PieChartEntry& a, const PieChartEntry& b) { return a.value > b.value; });
    data.hasRoundedTimes = tasks.hasRoundedTimes();
    data.ignoredTimingSets = tasks.ignoredSets();
    tasks.done("pie chart");
    return data;
}

} // namespace ChartComputations
