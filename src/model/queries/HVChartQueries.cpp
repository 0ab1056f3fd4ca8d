// The chart-data queries: the names the charts' background operations call in their own
// contexts (on the store's second coordinator). Everything they would read from shared
// state comes from the HVTaskQueryState handed in; where a main query has the same rule,
// the name forwards to that query's body.
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/timings/HVCDTimingSet.h"

#include "util/colours/ColorHoravant.h"

using namespace pred;

// ---- Forwarding names ------------------------------------------------------------------------

QList<HVCDTask*> HVCDTask::getChildTasksConsideringArchiveState2(const HVTaskQueryState& state) const
{
    return getChildTasksConsideringArchiveState(state);
}

quint64 HVCDTask::numberOfVisibleInDataSelectionChildren2(const HVTaskQueryState& state) const
{
    return numberOfVisibleInDataSelectionChildren(state);
}

bool HVCDTask::isDescendantOf2(const HVCDTask* task) const { return isDescendantOf(task); }

QList<HVCDTask*> HVCDTask::getDescendantTasks2() const { return getDescendantTasks(); }

bool HVCDTask::hasAnArchivedDescendantTask2() const { return hasAnArchivedDescendantTask(); }

bool HVCDTask::hasASelectedDescendantTask2(HVManagedObjectContext* context, const HVTaskQueryState& state) const
{
    return hasASelectedDescendantTask_inContext(context, state);
}

bool HVCDTask::hasASelectedChildTask2(HVManagedObjectContext* context, const HVTaskQueryState& state) const
{
    return hasASelectedChildTask_inContext(context, state);
}

qint16 HVCDTask::getProperRounding2() const { return getProperRounding(); }

double HVCDTask::getTimeConsideringArchivedStateBetweenStartAndEndHVDate2(qint64 start, qint64 end,
                                                                          bool forceNoRounding,
                                                                          HVManagedObjectContext*,
                                                                          const HVTaskQueryState& state) const
{
    // forceNoRounding set to true turns rounding off whatever the state says; false leaves the
    // choice to the snapshot's roundingEnabled, so no delegate is asked on the worker.
    return getTimeConsideringArchivedStateBetweenStartHVDate(start, end, !forceNoRounding && state.roundingEnabled,
                                                             state);
}

QList<HVCDTask*> HVCDTask::getAllCoreDataTasks2(HVManagedObjectContext* context, const HVTaskQueryState& state)
{
    // The main query may answer no value; here that becomes an empty list, so a caller cannot tell
    // it from a query that found no tasks.
    return getAllCoreDataTasks_inContext(context, state).value_or(QList<HVCDTask*>());
}

HVCDTask* HVCDTask::getCoreDataTaskWithUUID2(const QString& uuid, HVManagedObjectContext* context)
{
    return getCoreDataTaskWithUUID(uuid, context);
}

QList<HVCDTask*> HVCDTask::getSelectedCoreDataTasks2(HVManagedObjectContext* context, const HVTaskQueryState& state)
{
    return getSelectedCoreDataTasks_inContext(context, state).value_or(QList<HVCDTask*>());
}

QList<HVCDTask*> HVCDTask::sortArrayOfTasksByViewPosition2(const QList<HVCDTask*>& tasks, HVManagedObjectContext* context)
{
    // If the sort gives no value, the tasks come back in the order they were handed in, so the
    // caller still has its whole list.
    return sortArrayOfTasksByViewPosition(tasks, context).value_or(tasks);
}

QList<HVCDTimingSet*> HVCDTimingSet::getAllTimingSetsForHVDate_context(HVDate day, HVManagedObjectContext* context,
                                                                       const HVTaskQueryState& state)
{
    // Here a mode that shows no task takes the sets of every task.
    HVTaskQueryState shown = state;
    // The caller's state is const, so the mode is changed on a copy. Current and Archived pass
    // through as they are; None and a stored value outside the named modes become All.
    if (!shown.showsSomeTasks())
        shown.showTasks = HVShowTasks::All;
    return getAllTimingSetsForHVDate(day, context, shown).value_or(QList<HVCDTimingSet*>());
}

// ---- Chart-only rules ------------------------------------------------------------------------

bool HVCDTask::thisTaskOrAnyDescendantRoundsTimes() const
{
    // The task itself is judged by its effective code, which is tried first because a hit saves
    // gathering the descendants. The bound is inclusive: 100 counts, 99 does not.
    if (getProperRounding() >= 100)
        return true;
    // Descendants are judged by their own rounding value, not by getProperRounding as the task
    // above is.
    return hvAnyOf(getDescendantTasks(), [](HVCDTask* t) { return t->rounding() >= 100; });
}

// Both ends of the range count: with start 10 and end 12, sets of days 10, 11 and 12 are taken.
// The result runs owner by owner, in the order each task's timingSets() gives, so a caller that
// needs day order must sort it.
QList<HVCDTimingSet*> HVCDTask::getTimingSetsBetweenWithStartHVDate(qint64 start, qint64 endHVDate,
                                                                    HVManagedObjectContext* context) const
{
    // A reversed range is answered before any fetch is made.
    if (start > endHVDate)
        return {};
    // The sets of every task of this uuid (the uuid index finds them); a task without uuid
    // answers its own sets.
    QList<HVCDTask*> owners;
    // A null context also takes the else branch, as there is nothing to fetch from. With a
    // context, the owners are that context's objects, so the sets returned belong to it and not
    // necessarily to the context of this task.
    if (context && !uuid().isNull())
        owners = context->fetch<HVCDTask>(HVEntity::Task, key("uuid") == uuid());
    else
        owners = {const_cast<HVCDTask*>(this)};
    QList<HVCDTimingSet*> sets;
    for (const HVCDTask* owner : owners) {
        for (HVCDTimingSet* set : owner->timingSets()) {
            const qint64 day = set->absDay();
            if (day >= start && day <= endHVDate)
                sets.append(set);
        }
    }
    return sets;
}

QColor HVCDTask::getColorOfTaskWithUUID2(const QString& uuid, HVManagedObjectContext* context)
{
    const HVCDTask* task = getCoreDataTaskWithUUID2(uuid, context);
    // An unknown uuid and a task with no stored colour both give transparent. The null test comes
    // before taskColor() is read, so an unset colour is not converted as if it were a real number.
    if (!task || Keys::taskColor.isNull(task))
        return QColor(Qt::transparent);
    return ColorHoravant::colorFromInt2(task->taskColor());
}
