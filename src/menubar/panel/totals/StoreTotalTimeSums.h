// The total-time fields' sums of a store: the finished time of a period summed over the
// timing sets, and the running timings' seconds within it, days cut at the new-day hour.
// The context and the hour are asked afresh at each sum; no context: 0. Main thread only.
#pragma once

#include "menubar/panel/totals/TotalTimeSums.h"

#include <functional>

class HVManagedObjectContext;

class StoreTotalTimeSums : public TotalTimeSums
{
public:
    StoreTotalTimeSums(std::function<HVManagedObjectContext*()> context, std::function<int()> newDayHour);
    double storedSeconds(qint64 period, bool excludeArchived) override;
    double runningSeconds(qint64 period, bool excludeArchived) override;
    bool storedSecondsReady(qint64 period) override;

private:
    std::function<HVManagedObjectContext*()> m_context;
    std::function<int()> m_newDayHour;
};
