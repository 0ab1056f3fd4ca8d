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
    // False while the period's finished time cannot be summed without reading the whole
    // history on this thread (the all-time total before the history's sums are in): the
    // field then stays blank until "HVHistoryTotalsReady".
    virtual bool storedSecondsReady(qint64 period) { return (void)period, true; }
};
