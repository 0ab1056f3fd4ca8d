// The days the bar and line charts chart.
#include "charts/data/ChartComputations.h"

#include "model/HVCDTask.h"

namespace ChartComputations {

HVDayRange getMinAndMaxAbsDay(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context,
                              const ChartRequest& request)
{
    // The tasks' own sets and those of every child and grandchild, archived or not.
    if (const std::optional<HVDayRange> span = HVCDTask::getEarliestAndLatestHVDateOfTasks(tasks, context))
        return *span;
    return {request.today, request.today};
}

HVDayRange chartedDays(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context, const ChartRequest& request)
{
    if (request.chartsSpanOfData())
        return getMinAndMaxAbsDay(tasks, context, request);
    return {request.startDay, request.endDay};
}

} // namespace ChartComputations
