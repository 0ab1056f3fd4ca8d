// The charts' data computations. Each runs on a worker, in the given context (a private
// context on the store's second coordinator, read inside one StoreSnapshot), with the
// settings of the request taken on the main thread; each only reads: nothing is saved, no
// user default, delegate or object of the main context is touched. A failed read of the
// store counts as no data (the operation that runs the computation sees the context's read
// error and applies nothing).
#pragma once

#include "charts/data/BarChartData.h"
#include "charts/data/ChartRequest.h"
#include "charts/data/LineChartData.h"
#include "charts/data/PieChartData.h"

#include "model/queries/HVDayRange.h"

#include <QList>

class HVCDTask;
class HVManagedObjectContext;

namespace ChartComputations {

// The first and last day with a timing set of `tasks`, their children and grandchildren
// (whatever the show-tasks mode shows); (today, today) when there is none, or when either
// end would be day 0.
HVDayRange getMinAndMaxAbsDay(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context,
                              const ChartRequest& request);

// The stacked columns of the bar chart: per day, week (from the calendar's first weekday),
// month or year of the charted days (the range, or the span of the data of the candidate
// tasks when the range is open, inverted or overlong), one stack per counted task with a
// timing set in those days, in the order of the task tree. A running timing counts with
// its set's live duration.
BarChartData getBarChartData(HVManagedObjectContext* context, const ChartRequest& request);

// The seconds of each charted day (as the bar chart's days), over the counted tasks.
LineChartData getLineChartData(HVManagedObjectContext* context, const ChartRequest& request);

// One entry per counted task with more than 0 seconds in the range as stored (all time for
// 0 to 99999999), largest first.
PieChartData getPieChartData(HVManagedObjectContext* context, const ChartRequest& request);

} // namespace ChartComputations
