// Where a total-time field's seconds come from (TotalTimeFields): the store
// (StoreTotalTimeSums), or a fake in tests. Periods are TotalTimePeriods' codes.
#pragma once

#include <QtGlobal>

class TotalTimeSums
{
public:
    virtual ~TotalTimeSums() = default;
    // The finished time of the period, summed over the timing sets (rounded where tasks
    // round), running timings left out.
    virtual double storedSeconds(qint64 period, bool excludeArchived) = 0;
    // The seconds the running timings have run within the period (a timing begun before
    // the period counts from its start); never rounded.
    virtual double runningSeconds(qint64 period, bool excludeArchived) = 0;
};
