// The pie chart's slices.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

#include <algorithm>
#include <vector>

namespace ChartComputations {

PieChartData getPieChartData(HVManagedObjectContext* context, const ChartRequest& request)
{
    ChartTasks tasks(context, request);
    const QList<HVCDTask*> counted = tasks.counted(tasks.candidates());
    // Parallel to counted: slot i gathers the seconds of counted.at(i), so a task with several
    // timing sets ends up with one sum.
    std::vector<double> seconds(size_t(counted.size()), 0.0);
    tasks.forEachTimingSet(counted, request.startDay, request.endDay,
                           [&](qsizetype i, qint64, double value) { seconds[size_t(i)] += value; });
    PieChartData data;
    QList<HVCDTask*> sliced;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        // The negated comparison skips a NaN sum as well as 0.
        if (!(seconds[size_t(i)] > 0))
            continue;
        sliced.append(counted.at(i));
        data.entries.append({seconds[size_t(i)], counted.at(i)->uuid()});
        data.totalTime += seconds[size_t(i)];
    }
    // Stable, because equal values must keep the order they were appended in: 60, 90, 60 becomes
    // 90, the first 60, the second 60.
    std::stable_sort(data.entries.begin(), data.entries.end(),
                     [](const PieChartEntry& a, const PieChartEntry& b) { return a.value > b.value; });
    // Asks about sliced, not counted, so a task without time in the range cannot set the flag.
    data.hasRoundedTimes = tasks.roundsTimesOfAny(sliced);
    data.ignoredTimingSets = tasks.ignoredSets();
    tasks.done("pie chart");
    return data;
}

} // namespace ChartComputations
