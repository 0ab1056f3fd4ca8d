// The line chart's day totals.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

namespace ChartComputations {

LineChartData getLineChartData(HVManagedObjectContext* context, const ChartRequest& request)
{
    ChartTasks tasks(context, request);
    const ChartTasks::ChartedDays charted = tasks.recordsOfChartedDays();
    const HVDayRange& days = charted.days;

    LineChartData data;
    data.earliestHVDate = days.earliest;
    // Both ends of the range count, hence the + 1: days 10 to 12 give 3 entries, and a day without
    // records stays 0.
    data.dayTotals = QList<double>(days.latest - days.earliest + 1, 0.0);
    for (const ChartTasks::Record& r : charted.records) {
        // The index is not checked, so each record's day must lie in the charted range; with
        // earliest 10, day 12 adds to entry 2.
        data.dayTotals[r.day - days.earliest] += r.seconds;
        data.totalTime += r.seconds;
        if (r.seconds > 0)
            data.dataAvailable = true;
    }
    data.hasRoundedTimes = tasks.roundsTimesOfAny(charted.counted);
    data.ignoredTimingSets = tasks.ignoredSets();
    tasks.done("line chart");
    return data;
}

} // namespace ChartComputations
