// The first and last day with time of tasks and their descendants.
#include "charts/data/ChartComputations.h"

#include "charts/data/ChartTasks.h"

namespace ChartComputations {

HVDayRange getMinAndMaxAbsDay(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context,
                              const ChartRequest& request)
{
    // The same pass the bar and line charts take their span in.
    return ChartTasks(context, request).daySpan(tasks);
}

} // namespace ChartComputations
