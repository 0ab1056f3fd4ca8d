// The line chart's day totals.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

namespace ChartComputations {

LineChartData getLineChartData(HVManagedObjectContext* context, const ChartRequest& request)
{
    ChartTasks tasks(context, request);
    const QList<HVCDTask*> candidates = tasks.candidates();
    const HVDayRange days = chartedDays(candidates, context, request);

    LineChartData data;
    data.earliestHVDate = days.earliest;
    data.dayTotals = QList<double>(days.latest - days.earliest + 1, 0.0);
    for (const HVCDTask* task : candidates) {
        if (!tasks.counts(task))
            continue;
        tasks.noteRounding(task);
        tasks.forEachTimingSet(task, days.earliest, days.latest, [&](const HVCDTimingSet* set, double seconds) {
            const qint64 index = set->absDay() - days.earliest;
            if (index < 0 || index >= data.dayTotals.size())
                return; // outside the fetched days: cannot happen
            data.dayTotals[index] += seconds;
            data.totalTime += seconds;
            if (seconds > 0)
                data.dataAvailable = true;
        });
    }
    data.hasRoundedTimes = tasks.hasRoundedTimes();
    data.ignoredTimingSets = tasks.ignoredSets();
    tasks.done("line chart");
    return data;
}

} // namespace ChartComputations
