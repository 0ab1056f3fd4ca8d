// The rows the timings table lists, for those who export them (the timings export sheet):
// the timings, or in compact mode the daily timing sets, newest first as the table shows
// them. Implemented by the timings table's array controller; tests use fakes. Main thread
// only.
#pragma once

#include <QList>

class HVManagedObjectContext;
class HVTimingSetOrTiming;

class TimedEntriesSource
{
public:
    virtual ~TimedEntriesSource() = default;
    virtual QList<HVTimingSetOrTiming*> arrangedObjects() const = 0;
    // The rows are daily timing sets.
    virtual bool isCompact() const = 0;
};
