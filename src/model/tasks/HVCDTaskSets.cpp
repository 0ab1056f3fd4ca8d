// The sets of tasks the data displays and the exports work on, from the selection state
// and the show-tasks mode of the query state.
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"

#include <algorithm>

using namespace pred;

namespace {

using Reach = HVTaskQueryState::Reach;

HVCDTask* storedTask(HVManagedObjectContext* context, const HVTaskQueryState& state)
{
    return HVCDTask::getCoreDataTaskWithUUID(state.selectedTaskUUID, context);
}

// A null context gives an empty list, so the callers below need no check of their own before
// fetching.
QList<HVCDTask*> fetchTasks(HVManagedObjectContext* context, const Predicate& predicate)
{
    return context ? context->fetch<HVCDTask>(HVEntity::Task, predicate) : QList<HVCDTask*>();
}

// Two steps up are enough, because a task in the lowest of the three tiers has only a parent and a
// grandparent.
Predicate selectedOrUnderSelected()
{
    return key("taskIsSelected") == true || key("parentTask.taskIsSelected") == true
        || key("parentTask.parentTask.taskIsSelected") == true;
}

Predicate isLeaf() { return count("childTasks") == 0; }

bool leavesAllArchived(const HVCDTask* task) { return task->archivedStateOfDescendantLeafTasks() == 1; }

// Whether `task` is exported in selection states SomeTasks and AllTasks (OneTask follows
// the one task).
bool exportedInState(const HVCDTask* task, const HVTaskQueryState& state)
{
    // Under SomeTasks a task is exported if it is selected itself or lies above or below a
    // selected one, so whole branches stay connected. AllTasks skips this test and leaves the
    // decision to the mode.
    if (state.selectionState == HVSelectionState::SomeTasks) {
        const bool touched = task->taskIsSelected() || task->hasASelectedDescendantTask(state)
            || task->hasASelectedAncestorTask(state);
        if (!touched)
            return false;
    }
    switch (state.showTasks) {
    // Being shown is not enough under Current: an unarchived parent whose leaves are all archived
    // is left out as well.
    case HVShowTasks::Current: return state.shows(task) && !leavesAllArchived(task);
    case HVShowTasks::Archived: return state.shows(task, Reach::TaskOrArchivedDescendant);
    default: return true;
    }
}

// The descendants of the task selected alone that an export takes, by the mode;
// nullopt when the task's leaves are all archived under Current (nothing is exported).
std::optional<QList<HVCDTask*>> exportedSubtasks(const HVCDTask* task, HVShowTasks show)
{
    // An empty list and nullopt mean different things to exportedTasks_inContext: with an empty
    // list the task and its ancestors are still exported, with nullopt nothing is.
    switch (show) {
    case HVShowTasks::Current:
        if (leavesAllArchived(task))
            return std::nullopt;
        return task->unarchivedSubtasksAdvanced();
    case HVShowTasks::Archived: return task->archivedSubtasksAdvanced();
    default: return task->getDescendantTasks();
    }
}

} // namespace

std::optional<QList<HVCDTask*>> HVCDTask::getSelectedCoreDataTasks_inContext(HVManagedObjectContext* context)
{
    return getSelectedCoreDataTasks_inContext(context, HVTaskQueryState::current());
}

std::optional<QList<HVCDTask*>> HVCDTask::getSelectedCoreDataTasks_inContext(HVManagedObjectContext* context,
                                                                             const HVTaskQueryState& state)
{
    // OneTask goes by the stored uuid and SomeTasks by the flags. AllTasks hands on the result of
    // getAllCoreDataTasks_inContext, which may be nullopt, so callers in this file unwrap with
    // value_or.
    switch (state.selectionState) {
    case HVSelectionState::OneTask: {
        HVCDTask* task = storedTask(context, state);
        if (task && state.shows(task, Reach::TaskOrArchivedDescendant))
            return QList<HVCDTask*>{task};
        return QList<HVCDTask*>();
    }
    case HVSelectionState::SomeTasks: {
        // No predicate means that the mode shows no task at all, so the fetch is skipped.
        const std::optional<Predicate> shown = state.shownTasksPredicate(Reach::TaskOrArchivedDescendant);
        if (!shown)
            return QList<HVCDTask*>();
        return fetchTasks(context, key("taskIsSelected") == true && *shown);
    }
    case HVSelectionState::AllTasks: return getAllCoreDataTasks_inContext(context, state);
    default: return QList<HVCDTask*>();
    }
}

QList<HVCDTask*> HVCDTask::getSelectedLeafTasks_inContext(HVManagedObjectContext* context)
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    switch (state.selectionState) {
    case HVSelectionState::OneTask: {
        const QList<HVCDTask*> selected =
            getSelectedCoreDataTasks_inContext(context, state).value_or(QList<HVCDTask*>());
        if (selected.isEmpty())
            return {};
        HVCDTask* task = selected.first();
        // For a task with children, Archived and Current return the matching leaves below it. A
        // childless task leaves the switch and is judged itself by the last return. All returns
        // the task with its descendants, not reduced to leaves.
        switch (state.showTasks) {
        case HVShowTasks::Archived:
            if (task->hasChildren())
                return task->getArchivedLeafDescendants();
            break;
        case HVShowTasks::Current:
            if (task->hasChildren())
                return task->getUnarchivedLeafDescendants();
            break;
        case HVShowTasks::All: return task->getDescendantTasksAndThisTask();
        default: return {};
        }
        return state.shows(task) ? QList<HVCDTask*>{task} : QList<HVCDTask*>();
    }
    case HVSelectionState::SomeTasks:
    case HVSelectionState::AllTasks: {
        const std::optional<Predicate> shown = state.shownTasksPredicate();
        if (!shown)
            return {};
        // A leaf counts as selected when it or either of its ancestors carries the flag, so
        // selecting a parent takes in its leaves. AllTasks has no such condition.
        const Predicate selection =
            state.selectionState == HVSelectionState::SomeTasks ? selectedOrUnderSelected() : Predicate();
        return fetchTasks(context, selection && *shown && isLeaf());
    }
    default: return {};
    }
}

quint64 HVCDTask::numberOfSelectedTasks_inContext(HVManagedObjectContext* context)
{
    const HVSelectionState selection = HVTaskQueryState::current().selectionState;
    // Relies on the order of the enumerators: the states before SomeTasks are answered without a
    // fetch. OneTask gives 1 without checking that the task exists, and from SomeTasks on the
    // stored flags are counted whatever the mode.
    if (selection < HVSelectionState::SomeTasks)
        return selection == HVSelectionState::OneTask ? 1 : 0;
    return context ? quint64(context->count(HVEntity::Task, key("taskIsSelected") == true)) : 0;
}

QSet<HVCDTask*> HVCDTask::exportedTasks_inContext(HVManagedObjectContext* context)
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    QSet<HVCDTask*> exported;
    if (state.selectionState == HVSelectionState::OneTask) {
        HVCDTask* task = storedTask(context, state);
        if (!task)
            return exported;
        const std::optional<QList<HVCDTask*>> subtasks = exportedSubtasks(task, state.showTasks);
        if (!subtasks)
            return exported;
        // The ancestors go in without being tested against the mode, so the exported task keeps
        // its path from the top.
        exported = task->getAnchestorTasks();
        exported.insert(task);
        for (HVCDTask* t : *subtasks)
            exported.insert(t);
        return exported;
    }
    if (state.selectionState != HVSelectionState::SomeTasks && state.selectionState != HVSelectionState::AllTasks)
        return exported;
    for (HVCDTask* task : getAllTasks_inContext(context))
        if (exportedInState(task, state))
            exported.insert(task);
    return exported;
}

// Counts what exportedTasks_inContext collects, without building the set. The two follow the same
// rules, so a change to one has to be made in the other.
quint64 HVCDTask::numberOfExportedTasks_inContext(HVManagedObjectContext* context)
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    if (state.selectionState == HVSelectionState::OneTask) {
        const HVCDTask* task = storedTask(context, state);
        if (!task)
            return 0;
        // Stands for the ancestors and the task itself. For a second-tier task with four children
        // under All this is 1 + 1 = 2, and with the 4 descendants the result is 6.
        const quint64 taskAndAncestors = quint64(task->numberOfAncestorTiers()) + 1;
        switch (state.showTasks) {
        case HVShowTasks::Current:
            // The zero matches the nullopt of exportedSubtasks: when all leaves are archived, the
            // task and its ancestors are not counted either.
            return leavesAllArchived(task) ? 0 : taskAndAncestors + quint64(task->numberOfUnarchivedSubtasksAdvanced());
        case HVShowTasks::Archived: return taskAndAncestors + quint64(task->numberOfArchivedSubtasksAdvanced());
        default: return taskAndAncestors + task->numberOfDescendants();
        }
    }
    if (state.selectionState != HVSelectionState::SomeTasks && state.selectionState != HVSelectionState::AllTasks)
        return 0;
    quint64 count = 0;
    for (const HVCDTask* task : getAllTasks_inContext(context))
        count += exportedInState(task, state) ? 1 : 0;
    return count;
}

// Lists time and uuid for the lowest selected tasks. A parent's time is summed from its leaves, so
// listing it beside a selected descendant would count the same time twice.
QList<HVCDTask::RangeTime>
HVCDTask::getTaskIDsAndDateRangeTimesOfSelectedTaskThatDontHaveSelectedDescendants_inContext(
    HVManagedObjectContext* context)
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    const HVDate first = HVUserDefaults2::generalStartDate();
    const HVDate last = HVUserDefaults2::generalEndDate();
    QList<RangeTime> entries;
    for (const HVCDTask* task : getSelectedCoreDataTasks_inContext(context, state).value_or(QList<HVCDTask*>())) {
        // Under AllTasks the lowest task is one that is visible and has no visible child in this
        // mode; otherwise it is one without a selected descendant that the mode shows. Both tests
        // use the same state as the fetch.
        const bool kept = state.selectionState == HVSelectionState::AllTasks
            ? task->isVisibleInDataSelection() && task->numberOfVisibleInDataSelectionChildren(state) == 0
            : !task->hasASelectedDescendantTask_inContext(context, state);
        if (!kept)
            continue;
        // Times are taken unrounded, over the general start and end dates. Tasks without time in
        // that range are dropped, so the list can be shorter than the selection.
        const double time = task->getTimeConsideringArchivedStateBetweenStartHVDate(first, last, false, state);
        if (time > 0)
            entries.append({time, task->uuid()});
    }
    return entries;
}

// Sorts in place, shortest time first, and returns the same list. Equal times keep their order:
// 30, 10, 30 becomes 10, 30, 30 with the two 30s as they stood.
QList<HVCDTask::RangeTime>& HVCDTask::sortTaskIDsAndTimes(QList<RangeTime>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RangeTime& a, const RangeTime& b) { return a.time < b.time; });
    return entries;
}
