// The walks of a task's subtree (at most two tiers down) and the timing sets and timings
// of a task with or without its descendants.
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/timings/HVTimingSupport.h"

#include "util/dates/DateAdditions.h"

#include <algorithm>

using namespace pred;

namespace {

// The descendants in descendant order (each child after its own children) that pass
// `keep`, each tested on its own, then the task itself.
template <class Keep> QList<HVCDTask*> descendantsAndTask(const HVCDTask* task, Keep keep)
{
    // Each member is tested on its own, so an unarchived grandchild is kept even when its archived
    // parent is dropped.
    QList<HVCDTask*> result;
    for (HVCDTask* child : task->childTasks()) {
        for (HVCDTask* grandchild : child->childTasks()) {
            if (keep(grandchild))
                result.append(grandchild);
        }
        if (keep(child))
            result.append(child);
    }
    // The task goes last and is not passed to `keep`, so the result is never empty and can hold a
    // task that fails the filter. Callers that mind this must test the task themselves.
    result.append(const_cast<HVCDTask*>(task));
    return result;
}

ObjectList objectsOf(const QList<HVCDTask*>& tasks) { return ObjectList(tasks.cbegin(), tasks.cend()); }

// The members of the tasks' to-many sets (each read for its task alone: a few tasks read
// their own rows, not the whole entity), as a fetch of `entity` whose task is one of them
// with `predicate` and `sort` returns them, in `context` (the tasks' own).
template <typename T, typename Members>
QList<T*> fetchOfTasks(HVManagedObjectContext* context, const QString& entity, const QList<HVCDTask*>& tasks,
                       const Members& members, const Predicate& predicate, const QList<SortDescriptor>& sort)
{
    // Gathers the members of all the tasks first, so that one filter and one sort run over the
    // whole lot rather than per task.
    ObjectList candidates;
    for (const HVCDTask* task : tasks) {
        if (task->managedObjectContext() != context) {
            // Not this context's tasks: a fetch says what it holds of them.
            const Predicate inTasks = key("task").in(objectsOf(tasks));
            // Candidates gathered from earlier tasks are dropped here, because this fetch covers
            // the whole task list. An empty predicate is left out instead of being joined to the
            // task condition.
            return context->fetch<T>(entity, predicate.isEmpty() ? inTasks : inTasks && predicate, sort);
        }
        candidates.append(members.objects(task));
    }
    QList<T*> result;
    // The cast below is sound only if `members` leads to objects of `entity` and T is the class of
    // that entity. The two callers pass matching pairs.
    for (ManagedObject* object : context->fetchAmong(FetchRequest(entity, predicate, sort), candidates))
        result.append(static_cast<T*>(object));
    return result;
}

std::optional<QList<HVCDTiming*>> timingsOfTasks(const HVCDTask* task, bool includeArchivedTimings,
                                                 HVManagedObjectContext* context, const Predicate& range)
{
    // No context gives no value, whereas an archived task with archived timings excluded gives an
    // empty list. Callers can tell the two apart.
    if (!context)
        return std::nullopt;
    QList<HVCDTask*> tasks;
    // The archived receiver needs its own branch, since the unarchived walk appends the receiver
    // without testing it and its timings would otherwise slip in.
    if (includeArchivedTimings)
        tasks = task->getDescendantTasksAndThisTask();
    else if (task->isArchived())
        return QList<HVCDTiming*>();
    else
        tasks = task->getUnarchivedDescendantTasksAndThisTask();
    return fetchOfTasks<HVCDTiming>(context, HVEntity::Timing, tasks, HVCDTask::Keys::timings, range,
                                    {{QStringLiteral("startDate"), true}});
}

} // namespace

// ---- Descendants ----------------------------------------------------------------------------

QSet<HVCDTask*> HVCDTask::getDescendantTasksSet() const
{
    // The set gives up the child-before-parent order of the list; use getDescendantTasks where
    // order matters.
    const QList<HVCDTask*> descendants = getDescendantTasks();
    return QSet<HVCDTask*>(descendants.cbegin(), descendants.cend());
}

QList<HVCDTask*> HVCDTask::getGrandchildTasks() const
{
    // Grandchildren come grouped by child, in the order of childTasks. A child without children
    // adds nothing.
    QList<HVCDTask*> result;
    for (HVCDTask* child : childTasks())
        result.append(child->childTasks());
    return result;
}

QList<HVCDTask*> HVCDTask::getDescendantTasksAndThisTask() const
{
    return descendantsAndTask(this, [](const HVCDTask*) { return true; });
}

QList<HVCDTask*> HVCDTask::getUnarchivedDescendantTasksAndThisTask() const
{
    // The filter covers descendants only: an archived receiver is still the last element.
    return descendantsAndTask(this, [](const HVCDTask* t) { return !t->isArchived(); });
}

QList<HVCDTask*> HVCDTask::getArchivedDescendantTasksAndThisTask() const
{
    // As with the unarchived walk, the receiver is appended whatever its own state, so an
    // unarchived task with no archived descendants yields just itself.
    return descendantsAndTask(this, [](const HVCDTask* t) { return t->isArchived(); });
}

QList<HVCDTask*> HVCDTask::getArchivedLeafDescendants() const
{
    QList<HVCDTask*> result;
    for (HVCDTask* child : childTasks()) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        // A leaf here is a child without children or a grandchild. A child that has children is
        // not reported itself, even when it is archived.
        if (grandchildren.isEmpty()) {
            if (child->isArchived())
                result.append(child);
            continue;
        }
        // The state of the child in between is not looked at: archived grandchildren count under
        // an unarchived child too.
        for (HVCDTask* grandchild : grandchildren) {
            if (grandchild->isArchived())
                result.append(grandchild);
        }
    }
    return result;
}

QList<HVCDTask*> HVCDTask::getUnarchivedLeafDescendants() const
{
    QList<HVCDTask*> result;
    for (HVCDTask* child : childTasks()) {
        // An archived child takes its whole branch out. An unarchived grandchild below it is
        // therefore in neither this list nor that of getArchivedLeafDescendants.
        if (child->isArchived())
            continue;
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (grandchildren.isEmpty()) {
            result.append(child);
            continue;
        }
        for (HVCDTask* grandchild : grandchildren) {
            if (!grandchild->isArchived())
                result.append(grandchild);
        }
    }
    return result;
}

QList<HVCDTask*> HVCDTask::getChildTasksConsideringArchiveStateAdvanced() const
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    // Only the Current mode gets the stricter filter below; the other modes use the ordinary one,
    // with the state already read here.
    if (state.showTasks != HVShowTasks::Current)
        return getChildTasksConsideringArchiveState(state);
    // The filter works on a local list, so dropping a child here does not detach it from the task.
    QList<HVCDTask*> children = childTasks();
    children.removeIf(
        [](const HVCDTask* c) { return c->isArchived() || c->archivedStateOfDescendantLeafTasks() == 1; });
    return children;
}

bool HVCDTask::thisTaskOrAnyDescendantHasATiming() const
{
    const QList<HVCDTask*> tasks = getDescendantTasksAndThisTask();
    // The test is on timing sets, not timings: one set on the receiver or on any descendant,
    // archived or not, is enough.
    return hvAnyOf(tasks, [](const HVCDTask* t) { return Keys::timingSets.count(t) > 0; });
}

qsizetype HVCDTask::getCountOfTasksNotArchived_inContext(HVManagedObjectContext* context)
{
    return context ? context->count(HVEntity::Task, key("isArchived") == false) : 0;
}

// ---- Timing sets and timings ----------------------------------------------------------------

qsizetype HVCDTask::numberOfTimingSetsToday() const
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return 0;
    // The day depends on the new-day hour kept for this context, and it is compared with absDay,
    // so both must be the same kind of day number.
    const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(HVTimingSupport::newDayHour(context));
    return context->count(HVEntity::TimingSet, key("task.uuid") == uuid() && key("absDay") == today);
}

QList<HVCDTiming*> HVCDTask::getAllTimingsOfThisTaskSortedByStartDate() const
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return {};
    // Reads the task's own timings without those of descendants. Timings with the same start are
    // ordered by their end.
    return context->fetch<HVCDTiming>(HVEntity::Timing, key("task.uuid") == uuid(),
                                      {{QStringLiteral("startDate"), true}, {QStringLiteral("endDate"), true}});
}

std::optional<QList<HVCDTimingSet*>>
HVCDTask::getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(HVManagedObjectContext* context) const
{
    // The state is read once and shared by all tests of the walk. A mode that shows no tasks gives
    // no value, and this is checked before the context, so a null context gives an empty list only
    // in the other modes.
    const HVTaskQueryState state = HVTaskQueryState::current();
    if (!state.showsSomeTasks())
        return std::nullopt;
    // The receiver's own timing sets are included even when the state would not show the receiver.
    const QList<HVCDTask*> tasks = descendantsAndTask(this, [&state](const HVCDTask* t) { return state.shows(t); });
    if (!context)
        return QList<HVCDTimingSet*>();
    return fetchOfTasks<HVCDTimingSet>(context, HVEntity::TimingSet, tasks, HVCDTask::Keys::timingSets, {},
                                       {{QStringLiteral("absDay"), true}});
}

std::vector<qint64> HVCDTask::getDaysOfThisTaskAndAllChildren(const HVTaskQueryState& state,
                                                               const SetDaysByTask* setDays) const
{
    std::vector<qint64> days;
    if (!state.showsSomeTasks())
        return days;
    for (const HVCDTask* task : descendantsAndTask(this, [&state](const HVCDTask* t) { return state.shows(t); })) {
        // With `setDays` given, the days come from that table and the timing set objects of the
        // task are not read.
        if (setDays) {
            const std::span<const qint64> saved = setDaysOf(*setDays, task);
            days.insert(days.end(), saved.begin(), saved.end());
            continue;
        }
        // A set marked as deleted can still be reached through its task, so it is skipped to keep
        // its day out of the result.
        for (const HVCDTimingSet* set : task->timingSets())
            if (!set->isDeleted())
                days.push_back(set->day());
    }
    // std::unique removes only neighbouring equals, so the sort must come first. Days 3 from a
    // child and 5, 3 from the task become 3, 3, 5 and then 3, 5.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

QList<HVCDTimingSet*> HVCDTask::getTimingSetsSortedByDayBetweenStartHVDate(qint64 first, qint64 andEndHVDate,
                                                                          HVManagedObjectContext* inContext) const
{
    if (!inContext)
        return {};
    // Both ends are included, so equal bounds select one day and a first day after the end day
    // selects nothing. Descendants are not considered.
    return inContext->fetch<HVCDTimingSet>(
        HVEntity::TimingSet, key("task.uuid") == uuid() && key("absDay") >= first && key("absDay") <= andEndHVDate,
        {{QStringLiteral("absDay"), true}});
}

std::optional<QList<HVCDTiming*>>
HVCDTask::getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(bool includeArchivedTimings,
                                                                      HVManagedObjectContext* inContext) const
{
    return timingsOfTasks(this, includeArchivedTimings, inContext, {});
}

std::optional<QList<HVCDTiming*>>
HVCDTask::getAllTimingsIncludingDescendantTasksWithStartDatesBetween(Date from, Date to, bool includeArchivedTimings,
                                                                     HVManagedObjectContext* inContext) const
{
    // Both bounds are included and only the start counts: a timing that began before `from` is
    // left out even if it runs into the range.
    return timingsOfTasks(this, includeArchivedTimings, inContext,
                          key("startDate") >= from && key("startDate") <= to);
}
