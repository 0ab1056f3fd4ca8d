// A task's effective rounding and its time totals, summed over the timing sets of its
// leaves (the tasks without children, at most two tiers down).
#include "HVCDTask.h"

#include "HVCDTimingSet.h"
#include "HVManagedObjectContext.h"
#include "HVTimingSupport.h"

#include "DateAdditions.h"

namespace {

struct Range
{
    qint64 first;
    qint64 last;
    bool contains(qint64 day) const { return day >= first && day <= last; }
};

// The tasks whose sets count for `task`, skipping archived ones when asked.
QList<const HVCDTask*> leavesOf(const HVCDTask* task, bool excludeArchived)
{
    QList<const HVCDTask*> leaves;
    const QList<HVCDTask*> children = task->childTasks();
    if (children.isEmpty()) {
        leaves.append(task);
        return leaves;
    }
    for (const HVCDTask* child : children) {
        if (excludeArchived && child->isArchived())
            continue;
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (grandchildren.isEmpty()) {
            leaves.append(child);
            continue;
        }
        for (const HVCDTask* grandchild : grandchildren)
            if (!(excludeArchived && grandchild->isArchived()))
                leaves.append(grandchild);
    }
    return leaves;
}

double setValueFor(const HVCDTimingSet* set, bool rounding, bool excludeRunning)
{
    if (rounding)
        return excludeRunning ? set->durationExcludingRunningTimingsWithRounding() : set->durationWithRounding();
    return excludeRunning ? set->durationExcludingRunningTimings() : set->duration();
}

} // namespace

qint16 HVCDTask::getProperRounding() const
{
    // The tree is at most three tiers deep; the bound keeps a broken (circular) tree finite.
    const HVCDTask* task = this;
    for (int tier = 0; task && tier < 3; ++tier) {
        const qint16 code = task->rounding();
        if (code >= 0)
            return code;
        task = task->parentTask();
    }
    return 0;
}

double HVCDTask::getTimeBetweenStartHVDate(qint64 first, qint64 andEndHVDate, bool excludingArchivedTasks,
                                           bool excludingRunningTimings) const
{
    if (excludingArchivedTasks && isArchived())
        return 0.0;
    const bool rounding = HVTimingSupport::roundingEnabled(this);
    const Range range{first, andEndHVDate};
    double total = 0.0;
    for (const HVCDTask* leaf : leavesOf(this, excludingArchivedTasks))
        for (const HVCDTimingSet* set : leaf->timingSets())
            if (range.contains(set->absDay()))
                total += setValueFor(set, rounding, excludingRunningTimings);
    return total;
}

double HVCDTask::getTimeTodayExcludingRunningTimings(bool excludeRunning) const
{
    const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(today, today, false, excludeRunning);
}

double HVCDTask::getTimeThisWeekExcludingRunningTimings(bool excludeRunning) const
{
    const qint64 first = DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(first, first + 6, false, excludeRunning);
}

double HVCDTask::getTimeThisMonthExcludingRunningTimings(bool excludeRunning) const
{
    const int h = HVTimingSupport::newDayHour(context());
    const qint64 first = DateAdditions::hvDateFirstDayOfCurrentMonthWithHourCutoff(h);
    const qint64 days = qint64(DateAdditions::numberOfDaysInCurrentMonthWithHourCutoff(h));
    return getTimeBetweenStartHVDate(first, first + days - 1, false, excludeRunning);
}

double HVCDTask::getTimeThisYearExcludingRunningTimings(bool excludeRunning) const
{
    const int h = HVTimingSupport::newDayHour(context());
    return getTimeBetweenStartHVDate(DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(h),
                                     DateAdditions::hvDateLastDayOfCurrentYearWithHourCutoff(h), false,
                                     excludeRunning);
}
