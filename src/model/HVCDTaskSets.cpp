// The sets of tasks the data displays and the exports work on, from the selection state
// M ("HVSelectionState") and the show-tasks mode S ("HVShowTasks").
#include "model/HVCDTask.h"

#include "model/HVManagedObjectContext.h"
#include "model/HVModelSchema.h"

#include "model/HVUserDefaults2.h"

#include <algorithm>

using namespace pred;

namespace {

// The unnamed namespace keeps this apart from the helper of the same name used by the selection
// predicates. The result may be null.
HVCDTask* storedTask(HVManagedObjectContext* context)
{
    return HVCDTask::getCoreDataTaskWithUUID(HVUserDefaults2::selectedTaskInDataSelection(), context);
}

// A null context yields an empty list, so the callers need no check of their own.
QList<HVCDTask*> fetchTasks(HVManagedObjectContext* context, const Predicate& predicate)
{
    return context ? context->fetch<HVCDTask>(HVEntity::Task, predicate) : QList<HVCDTask*>();
}

// A leaf qualifies through its own flag or that of its parent or grandparent, so flagging a top
// task brings in leaves two tiers down. Returning the three alternatives as one predicate keeps
// them grouped when callers add further && conditions.
Predicate selectedOrUnderSelected()
{
    return key("taskIsSelected") == true || key("parentTask.taskIsSelected") == true
        || key("parentTask.parentTask.taskIsSelected") == true;
}

Predicate isLeaf() { return count("childTasks") == 0; }

bool leavesAllArchived(const HVCDTask* task) { return task->archivedStateOfDescendantLeafTasks() == 1; }

// Whether `task` is exported in selection states 2 and 3 (state 1 follows the one task).
bool exportedInState(const HVCDTask* task, qint64 selection, qint64 show)
{
    if (selection == 2) {
        // Whole branches are kept, above and below a selected task. The descendant test applies
        // the show-tasks mode itself, so in mode 2 a selected but archived child does not bring in
        // its parent; the ancestor test ignores the mode. State 3 skips this step because
        // everything is selected.
        const bool touched =
            task->taskIsSelected() || task->hasASelectedDescendantTask() || task->hasASelectedAncestorTask();
        if (!touched)
            return false;
    }
    switch (show) {
    // Two reasons to drop a task in mode 2: it is archived itself, or nothing current is left
    // among its leaves.
    case 2: return !task->isArchived() && !leavesAllArchived(task);
    case 1: return task->isArchived() || task->hasAnArchivedDescendantTask();
    default: return true;
    }
}

// The descendants of the task selected alone that an export takes, by the mode;
// nullopt when the task's leaves are all archived in mode 2 (nothing is exported).
std::optional<QList<HVCDTask*>> exportedSubtasks(const HVCDTask* task, qint64 show)
{
    switch (show) {
    case 2:
        // The distinction between nullopt and an empty list matters: an empty list still exports
        // the task and its ancestors, nullopt exports nothing.
        if (leavesAllArchived(task))
            return std::nullopt;
        return task->unarchivedSubtasksAdvanced();
    case 1: return task->archivedSubtasksAdvanced();
    default: return task->getDescendantTasks();
    }
}

} // namespace

std::optional<QList<HVCDTask*>> HVCDTask::getSelectedCoreDataTasks_inContext(HVManagedObjectContext* context)
{
    const qint64 show = HVUserDefaults2::showTasks();
    switch (HVUserDefaults2::selectionState()) {
    case 1: {
        HVCDTask* task = storedTask(context);
        if (!task)
            return QList<HVCDTask*>();
        // State 1 yields one task or none. In mode 1 an unarchived task is still shown when it
        // holds an archived descendant, so its archived parts can be reached through it.
        bool shown = false;
        switch (show) {
        case 3: shown = true; break;
        case 2: shown = !task->isArchived(); break;
        case 1: shown = task->isArchived() || task->hasAnArchivedDescendantTask(); break;
        default: break;
        }
        return shown ? QList<HVCDTask*>{task} : QList<HVCDTask*>();
    }
    case 2: {
        const Predicate selected = key("taskIsSelected") == true;
        switch (show) {
        case 3: return fetchTasks(context, selected);
        case 2: return fetchTasks(context, selected && key("isArchived") == false);
        case 1: return fetchTasks(context, selected && archivedPredicate());
        default: return QList<HVCDTask*>();
        }
    }
    // The show-tasks mode is not applied in state 3, so callers have to filter the result
    // themselves.
    case 3: return getAllCoreDataTasks_inContext(context);
    default: return QList<HVCDTask*>();
    }
}

QList<HVCDTask*> HVCDTask::getSelectedLeafTasks_inContext(HVManagedObjectContext* context)
{
    const qint64 show = HVUserDefaults2::showTasks();
    switch (HVUserDefaults2::selectionState()) {
    case 1: {
        // Reusing the selection means the mode has already been applied to the task itself: a
        // missing task, a hidden one and an unknown mode all end in the empty return below.
        const QList<HVCDTask*> selected = getSelectedCoreDataTasks_inContext(context).value_or(QList<HVCDTask*>());
        if (selected.isEmpty())
            return {};
        HVCDTask* task = selected.first();
        switch (show) {
        case 1:
            // A task with children is replaced by its archived leaves; a childless task is its own
            // leaf and is tested directly.
            if (task->hasChildren())
                return task->getArchivedLeafDescendants();
            return task->isArchived() ? QList<HVCDTask*>{task} : QList<HVCDTask*>();
        case 2:
            if (task->hasChildren())
                return task->getUnarchivedLeafDescendants();
            return task->isArchived() ? QList<HVCDTask*>() : QList<HVCDTask*>{task};
        case 3: return task->getDescendantTasksAndThisTask();
        default: return {};
        }
    }
    case 2:
        switch (show) {
        // The archive flag is read on the leaf alone: an unarchived leaf under an archived parent
        // is not fetched here.
        case 1: return fetchTasks(context, selectedOrUnderSelected() && key("isArchived") == true && isLeaf());
        case 2: return fetchTasks(context, selectedOrUnderSelected() && key("isArchived") == false && isLeaf());
        case 3: return fetchTasks(context, selectedOrUnderSelected() && isLeaf());
        default: return {};
        }
    case 3:
        switch (show) {
        case 1: return fetchTasks(context, key("isArchived") == true && isLeaf());
        case 2: return fetchTasks(context, key("isArchived") == false && isLeaf());
        case 3: return fetchTasks(context, isLeaf());
        default: return {};
        }
    default: return {};
    }
}

quint64 HVCDTask::numberOfSelectedTasks_inContext(HVManagedObjectContext* context)
{
    const qint64 selection = HVUserDefaults2::selectionState();
    // States 0 and 1 are answered without a query, the state number doubling as the count. State 1
    // therefore gives 1 without checking that the stored uuid still names a task. Negative values
    // give 0.
    if (selection < 2)
        return selection > 0 ? quint64(selection) : 0;
    // Counts the raw flags and ignores the show-tasks mode. In state 3 the result depends on
    // selectAllTasks_inContext having set every flag.
    return context ? quint64(context->count(HVEntity::Task, key("taskIsSelected") == true)) : 0;
}

QSet<HVCDTask*> HVCDTask::exportedTasks_inContext(HVManagedObjectContext* context)
{
    const qint64 selection = HVUserDefaults2::selectionState();
    const qint64 show = HVUserDefaults2::showTasks();
    QSet<HVCDTask*> exported;
    if (selection == 1) {
        HVCDTask* task = storedTask(context);
        if (!task)
            return exported;
        const std::optional<QList<HVCDTask*>> subtasks = exportedSubtasks(task, show);
        if (!subtasks)
            return exported;
        // The ancestors go in even though they are not selected, so the exported task keeps its
        // path up to the top tier.
        exported = task->getAnchestorTasks();
        exported.insert(task);
        for (HVCDTask* t : *subtasks)
            exported.insert(t);
        return exported;
    }
    if (selection != 2 && selection != 3)
        return exported;
    for (HVCDTask* task : getAllTasks_inContext(context))
        if (exportedInState(task, selection, show))
            exported.insert(task);
    return exported;
}

// Gives the size of the exported set without building it in state 1, using separate arithmetic
// that has to follow any change to exportedTasks_inContext. States 2 and 3 share exportedInState.
quint64 HVCDTask::numberOfExportedTasks_inContext(HVManagedObjectContext* context)
{
    const qint64 selection = HVUserDefaults2::selectionState();
    const qint64 show = HVUserDefaults2::showTasks();
    if (selection == 1) {
        const HVCDTask* task = storedTask(context);
        if (!task)
            return 0;
        // The number of ancestor tiers equals the number of ancestors, so a grandchild gives 2 + 1
        // = 3.
        const quint64 taskAndAncestors = quint64(task->numberOfAncestorTiers()) + 1;
        switch (show) {
        // When the leaves are all archived the ancestors are not counted either, matching the
        // nullopt case of exportedSubtasks.
        case 2: return leavesAllArchived(task) ? 0 : taskAndAncestors + quint64(task->numberOfUnarchivedSubtasksAdvanced());
        case 1: return taskAndAncestors + quint64(task->numberOfArchivedSubtasksAdvanced());
        default: return taskAndAncestors + task->numberOfDescendants();
        }
    }
    if (selection != 2 && selection != 3)
        return 0;
    quint64 count = 0;
    for (const HVCDTask* task : getAllTasks_inContext(context))
        count += exportedInState(task, selection, show) ? 1 : 0;
    return count;
}

QList<HVCDTask::RangeTime>
HVCDTask::getTaskIDsAndDateRangeTimesOfSelectedTaskThatDontHaveSelectedDescendants_inContext(
    HVManagedObjectContext* context)
{
    const qint64 selection = HVUserDefaults2::selectionState();
    const HVDate first = HVUserDefaults2::generalStartDate();
    const HVDate last = HVUserDefaults2::generalEndDate();
    QList<RangeTime> entries;
    for (const HVCDTask* task : getSelectedCoreDataTasks_inContext(context).value_or(QList<HVCDTask*>())) {
        // A parent's time already includes its children's, so only the lowest tasks are kept and
        // no time is listed twice. With a parent and its child both selected in state 2 and
        // passing the mode, just the child gets an entry. State 3 uses visibility instead, because
        // its list holds all tasks unfiltered.
        const bool kept = selection == 3
            ? task->isVisibleInDataSelection() && task->numberOfVisibleInDataSelectionChildren() == 0
            : !task->hasASelectedDescendantTask_inContext(context);
        if (!kept)
            continue;
        const double time = task->getTimeConsideringArchivedStateBetweenStartHVDate(first, last, context);
        // Tasks without time in the period get no entry, so the result can be shorter than the
        // selection.
        if (time > 0)
            entries.append({time, task->uuid()});
    }
    return entries;
}

// Sorts the caller's list in place, shortest time first, and returns the same list. Being stable,
// it leaves entries with equal times in their incoming order.
QList<HVCDTask::RangeTime>& HVCDTask::sortTaskIDsAndTimes(QList<RangeTime>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RangeTime& a, const RangeTime& b) { return a.time < b.time; });
    return entries;
}
