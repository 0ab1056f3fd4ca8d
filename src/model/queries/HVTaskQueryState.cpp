/*
 * Copies the show-tasks mode, the selection and the rounding switch once, in current(), and
 * answers from that copy, so later changes of the defaults do not reach a state already taken. The
 * archived-state rule exists both as a test on a task in memory and as predicates for fetches; the
 * cases of shows() and shownTasksPredicate() must change together.
 */
#include "model/queries/HVTaskQueryState.h"

#include "model/records/HVUserDefaults2.h"
#include "model/services/HVDelegate.h"
#include "model/tasks/HVCDTask.h"

using namespace pred;

HVTaskQueryState HVTaskQueryState::current()
{
    HVTaskQueryState state;
    state.showTasks = HVUserDefaults2::showTasks();
    state.selectionState = HVUserDefaults2::selectionState();
    state.selectedTaskUUID = HVUserDefaults2::selectedTaskInDataSelection();
    const HVDelegate* delegate = HVDelegate::applicationDelegate();
    state.roundingEnabled = delegate && delegate->roundingEnabled();
    return state;
}

bool HVTaskQueryState::shows(const HVCDTask* task, Reach reach) const
{
    switch (showTasks) {
    case HVShowTasks::All: return true;
    case HVShowTasks::Current: return !task->isArchived();
    case HVShowTasks::Archived:
        // Descendants are searched only when the task itself is not archived and the reach asks
        // for it.
        return task->isArchived() || (reach == Reach::TaskOrArchivedDescendant && task->hasAnArchivedDescendantTask());
    default: return false;
    }
}

bool HVTaskQueryState::showsSomeTasks() const { return filtersByArchivedState() || showTasks == HVShowTasks::All; }

bool HVTaskQueryState::filtersByArchivedState() const
{
    return showTasks == HVShowTasks::Current || showTasks == HVShowTasks::Archived;
}

bool HVTaskQueryState::selects(const HVCDTask* task) const
{
    switch (selectionState) {
    case HVSelectionState::AllTasks: return true;
    case HVSelectionState::SomeTasks: return task->taskIsSelected();
    // Qt treats a null string as equal to an empty one, so without the first test a task without
    // uuid would match an empty selection.
    case HVSelectionState::OneTask: return !selectedTaskUUID.isEmpty() && task->uuid() == selectedTaskUUID;
    default: return false;
    }
}

std::optional<Predicate> HVTaskQueryState::shownTasksPredicate(Reach reach) const
{
    switch (showTasks) {
    // An empty predicate is still a value and sets no condition; nullopt means the mode shows no
    // task.
    case HVShowTasks::All: return Predicate();
    case HVShowTasks::Current: return key("isArchived") == false;
    case HVShowTasks::Archived:
        return reach == Reach::TaskOrArchivedDescendant ? HVCDTask::archivedPredicate() : key("isArchived") == true;
    default: return std::nullopt;
    }
}

std::optional<Predicate> HVTaskQueryState::shownTimingSetsPredicate() const
{
    switch (showTasks) {
    case HVShowTasks::All: return Predicate();
    case HVShowTasks::Current: return key("task.isArchived") == false;
    case HVShowTasks::Archived: return key("task.isArchived") == true;
    default: return std::nullopt;
    }
}
