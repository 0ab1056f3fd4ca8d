// The first and last day with time of tasks and their descendants.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

namespace ChartComputations {

HVDayRange getMinAndMaxAbsDay(const QList<HVCDTask*>& tasks, HVManagedObjectContext*, const ChartRequest& request)
{
    // Each task of the trees once, archived or not; each of its sets once.
    ChartDaySpan span;
    for (const HVCDTask* task : ChartTasks::trees(tasks))
        for (const HVCDTimingSet* set : task->timingSets())
            span.add(set->absDay());
    if (span.usable())
        return {span.first, span.last};
    return {request.today, request.today};
}

} // namespace ChartComputations
