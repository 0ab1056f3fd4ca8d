// A task's effective rounding and its time totals, summed over the timing sets of its
// leaves (the tasks without children, at most two tiers down).
#include "HVCDTask.h"

#include "HVCDTimingSet.h"
#include "HVManagedObjectContext.h"
#include "HVTimingSupport.h"

#include "DateAdditions.h"

namespace {

// Both ends belong to the range: 10 to 16 covers seven days. A range whose first day lies after
// its last contains nothing.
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
    // A childless task is returned even if it is archived and archived tasks are to be skipped, so
    // the caller must test the task itself beforehand.
    if (children.isEmpty()) {
        leaves.append(task);
        return leaves;
    }
    for (const HVCDTask* child : children) {
        // Skipping an archived child drops its whole branch, including grandchildren that are not
        // archived.
        if (excludeArchived && child->isArchived())
            continue;
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (grandchildren.isEmpty()) {
            leaves.append(child);
            continue;
        }
        // A child that has children is not a leaf, so if all its grandchildren are skipped it adds
        // nothing, not even its own sets.
        for (const HVCDTask* grandchild : grandchildren)
            if (!(excludeArchived && grandchild->isArchived()))
                leaves.append(grandchild);
    }
    return leaves;
}

// Rounding is applied to each set before adding up, so a rounded total can differ from rounding
// the plain sum.
double setValueFor(const HVCDTimingSet* set, bool rounding, bool excludeRunning)
{
    if (rounding)
        return excludeRunning ? set->durationExcludingRunningTimingsWithRounding() : set->durationWithRounding();
    return excludeRunning ? set->durationExcludingRunningTimings() : set->duration();
}

// The days of a period cut by the new-day hour `h`: 1 this week, 2 this month, 3 this
// year, any other code today.
Range periodRange(qint64 period, int h)
{
    switch (period) {
    case 1: {
        const qint64 first = DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(h);
        // The last day is included, hence 6 and not 7: a week starting on day 100 ends on day 106.
        return {first, first + 6};
    }
    case 2: {
        const qint64 first = DateAdditions::hvDateFirstDayOfCurrentMonthWithHourCutoff(h);
        // Less one because the last day is included: a 30-day month starting on day 200 ends on
        // day 229.
        return {first, first + qint64(DateAdditions::numberOfDaysInCurrentMonthWithHourCutoff(h)) - 1};
    }
    case 3:
        return {DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(h),
                DateAdditions::hvDateLastDayOfCurrentYearWithHourCutoff(h)};
    default: {
        const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(h);
        return {today, today};
    }
    }
}

// The sum of `value` over the task's own timing sets.
template <class Value> double sumOfSets(const HVCDTask* task, Value value)
{
    // Each set is passed to `value` once; a set to be left out contributes by returning 0.0, as
    // the day filter further down does. No sets give 0.0.
    double total = 0.0;
    for (const HVCDTimingSet* set : task->timingSets())
        total += value(set);
    return total;
}

} // namespace

qint16 HVCDTask::getProperRounding() const
{
    // The tree is at most three tiers deep; the bound keeps a broken (circular) tree finite.
    const HVCDTask* task = this;
    for (int tier = 0; task && tier < 3; ++tier) {
        const qint16 code = task->rounding();
        // A negative code means the task has no rounding of its own and takes its parent's. With
        // -1 on the task, -1 on its parent and 4 on the grandparent the result is 4; if all are
        // negative it is 0.
        if (code >= 0)
            return code;
        task = task->parentTask();
    }
    return 0;
}

double HVCDTask::getTimeBetweenStartHVDate(qint64 first, qint64 andEndHVDate, bool excludingArchivedTasks,
                                           bool excludingRunningTimings) const
{
    // Needed because leavesOf returns a childless task without looking at its own archive flag.
    if (excludingArchivedTasks && isArchived())
        return 0.0;
    // Decided once for the task asked about and then used for all its leaves, whatever their own
    // settings.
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
    // The new-day hour shifts where today begins, so it must come from the same settings as the
    // data. Archived tasks are included, since false is passed for their exclusion.
    const Range today = periodRange(0, HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(today.first, today.last, false, excludeRunning);
}

double HVCDTask::getTimeThisWeekExcludingRunningTimings(bool excludeRunning) const
{
    const Range week = periodRange(1, HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(week.first, week.last, false, excludeRunning);
}

double HVCDTask::getTimeThisMonthExcludingRunningTimings(bool excludeRunning) const
{
    const Range month = periodRange(2, HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(month.first, month.last, false, excludeRunning);
}

double HVCDTask::getTimeThisYearExcludingRunningTimings(bool excludeRunning) const
{
    const Range year = periodRange(3, HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(year.first, year.last, false, excludeRunning);
}

double HVCDTask::getTimeForMenuBarCustomDuration(qint64 period, bool excludingArchivedTasks) const
{
    // A period code other than 1, 2 or 3 falls back to today. Running timings are counted here, as
    // the last argument below is false.
    const Range range = periodRange(period, HVTimingSupport::newDayHour(context()));
    return getTimeBetweenStartHVDate(range.first, range.last, excludingArchivedTasks, false);
}

// Has no day limit and includes archived tasks, but otherwise rounds and treats running timings as
// getTimeBetweenStartHVDate does.
double HVCDTask::getAllTimeExcludingRunningTimings(bool excludeRunning) const
{
    const bool rounding = HVTimingSupport::roundingEnabled(this);
    double total = 0.0;
    for (const HVCDTask* leaf : leavesOf(this, false))
        total += sumOfSets(leaf, [&](const HVCDTimingSet* set) { return setValueFor(set, rounding, excludeRunning); });
    return total;
}

double HVCDTask::getAllTimeExcludingArchivedDescendants() const
{
    const auto duration = [](const HVCDTimingSet* set) { return set->duration(); };
    const QList<HVCDTask*> children = childTasks();
    if (children.isEmpty())
        return sumOfSets(this, duration);
    double total = 0.0;
    for (const HVCDTask* child : children) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (grandchildren.isEmpty()) {
            // The archive flag is tested on leaves only. An unarchived grandchild under an
            // archived child still counts here, whereas leavesOf with exclusion would skip that
            // branch. Rounding is not applied.
            if (!child->isArchived())
                total += sumOfSets(child, duration);
            continue;
        }
        for (const HVCDTask* grandchild : grandchildren) {
            if (!grandchild->isArchived())
                total += sumOfSets(grandchild, duration);
        }
    }
    return total;
}

double HVCDTask::getTimeConsideringArchivedStateBetweenStartHVDate(qint64 first, qint64 andEndHVDate,
                                                                   HVManagedObjectContext*) const
{
    const Range range{first, andEndHVDate};
    const auto inRange = [&range](const HVCDTimingSet* set) {
        return range.contains(set->absDay()) ? set->duration() : 0.0;
    };
    // A childless task is summed whatever its archive flag, so the caller decides whether it
    // belongs in the result.
    if (!hasChildren())
        return sumOfSets(this, inRange);
    double total = 0.0;
    // The show-tasks mode filters both tiers through the same method, so a grandchild counts only
    // if its parent passed as well. Durations are unrounded.
    for (const HVCDTask* child : getChildTasksConsideringArchiveState()) {
        // Asks for children of any kind, not just those the mode shows: a child whose
        // grandchildren are all filtered out adds nothing and does not fall back to its own sets.
        if (!child->hasChildren()) {
            total += sumOfSets(child, inRange);
            continue;
        }
        for (const HVCDTask* grandchild : child->getChildTasksConsideringArchiveState())
            total += sumOfSets(grandchild, inRange);
    }
    return total;
}
