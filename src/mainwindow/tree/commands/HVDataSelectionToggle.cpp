/*
 * Applies one click on a tree row to the tasks' selection flags, with a branch for each selection
 * state. The entry method keeps the given row order in m_arranged, where the helpers look up the
 * rows to repaint. A single change goes from the task's flag to the row model's code, then to the
 * row's styling and its cell, while bulk changes end in one full reload. The save comes last, so a
 * refused click leaves before it.
 */
#include "mainwindow/tree/commands/HVDataSelectionToggle.h"

#include "mainwindow/tree/HVDataSelectionTableRowModel.h"

#include "model/records/HVUserDefaults2.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Feedback.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

HVDataSelectionToggle::HVDataSelectionToggle(HVDelegate& app, HVDataSelectionTableRowModel& model, Rows& rows)
    : m_app(app), m_model(model), m_rows(rows)
{
}

int HVDataSelectionToggle::rowOf(const HVCDTask* task) const
{
    // Gives -1 for null and also for a task that has no row in the arranged list.
    return task ? int(m_arranged.indexOf(const_cast<HVCDTask*>(task))) : -1;
}

void HVDataSelectionToggle::markRow(HVCDTask* task, bool selected)
{
    const int row = rowOf(task);
    // The row comes from m_arranged but the codes live in the model, so the index is checked
    // against the model's own size as well.
    if (row < 0 || row >= int(m_model.allRows().size()))
        return;
    if (selected)
        m_model.setRowSelected(row);
    else
        m_model.setRowDeselected(row);
    m_rows.restyleRow(row);
}

void HVDataSelectionToggle::reloadTask(HVCDTask* task)
{
    const int row = rowOf(task);
    if (row >= 0)
        m_rows.reloadRow(row);
}

HVDataSelectionToggle::Result HVDataSelectionToggle::toggleSelectionOfTaskAtRowIndex(int row,
                                                                                      const QList<HVCDTask*>& arranged,
                                                                                      bool singleModifier)
{
    if (row < 0 || row >= arranged.size())
        return Result::NotATaskRow;
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context)
        return Result::NotATaskRow;
    m_arranged = arranged;
    HVCDTask* task = arranged.at(row);

    // Runs before the disabler exists, so edits still pending from earlier are handled while undo
    // registration is on.
    context->processPendingChanges();
    // Enabled again when this scope ends, on every path, after the save.
    UndoRegistrationDisabler disabled(context->undoManager());

    Result result = Result::Toggled;
    switch (HVUserDefaults2::selectionState()) {
    case HVSelectionState::NoTask:
        HVCDTask::deselectAllTasks_inContext(context);
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        m_rows.showSelectionSegment(2);
        task->setTaskIsSelected(true);
        markRow(task, true);
        reloadTask(task);
        // Parent and grandparent are the whole chain, since a subtask is only added to a task of
        // the first two tiers.
        if (HVCDTask* parent = task->parentTask()) {
            ancestorAfterFirstSelection(task, parent);
            if (HVCDTask* grandparent = parent->parentTask())
                ancestorAfterFirstSelection(task, grandparent);
        }
        break;
    case HVSelectionState::OneTask:
        if (task->uuid() == HVUserDefaults2::selectedTaskInDataSelection()) {
            Feedback::shared().playRefusalSound();
            return Result::Refused;
        }
        HVUserDefaults2::setSelectedTaskInDataSelection(task->uuid());
        m_rows.reloadAllRows();
        break;
    case HVSelectionState::SomeTasks:
        if (singleModifier && !task->taskIsSelected()) {
            extendSelectionTo(task);
            result = Result::Extended;
        } else {
            toggleInStateTwo(task);
        }
        break;
    case HVSelectionState::AllTasks:
        selectAllInStateThreeBut(task);
        break;
    default:
        result = Result::Unchanged;
        break;
    }
    m_app.saveContext(context);
    return result;
}

// Changes the ancestor's row mark and leaves its flag alone, because deselecting every task has
// just cleared it.
void HVDataSelectionToggle::ancestorAfterFirstSelection(HVCDTask* task, HVCDTask* ancestor)
{
    const bool taskSelected = task->isSelectedInDataSelection();
    if (taskSelected && !ancestor->isSelectedInDataSelection())
        markRow(ancestor, true);
    else if (!taskSelected && !ancestor->hasASelectedDescendantTask())
        markRow(ancestor, false);
    reloadTask(ancestor);
}

// Must run once the flags of the task and its descendants are final, because it reads them. With
// two subtasks selected under one parent, deselecting the first leaves the parent's mark in place
// and deselecting the second removes it.
void HVDataSelectionToggle::ancestorAfterToggle(HVCDTask* task, HVCDTask* ancestor)
{
    if (task->taskIsSelected()) {
        // The ancestor now holds a selected task: its own flag goes, its row keeps the mark.
        ancestor->setTaskIsSelected(false);
        markRow(ancestor, true);
    } else if (!ancestor->hasASelectedDescendantTask()) {
        markRow(ancestor, false);
    }
    reloadTask(ancestor);
}

void HVDataSelectionToggle::toggleInStateTwo(HVCDTask* task)
{
    // A mixed task has its own flag off but a selected descendant, so it takes the other branch
    // and the click ends with nothing selected in that subtree.
    if (!task->taskIsSelected() && !task->hasASelectedDescendantTask()) {
        task->setTaskIsSelected(true);
        markRow(task, true);
    } else {
        task->setTaskIsSelected(false);
        markRow(task, false);
    }
    // A click on a row shown mixed clears everything selected below it.
    if (!task->taskIsSelected() && task->hasASelectedDescendantTask()) {
        for (HVCDTask* descendant : task->getDescendantTasks()) {
            if (!descendant->isSelectedInDataSelection())
                continue;
            descendant->setTaskIsSelected(false);
            HVCDTask* parent = descendant->parentTask();
            // The clicked task is left out because its row was unmarked above and is reloaded at
            // the end.
            if (parent && parent != task) {
                markRow(parent, false);
                reloadTask(parent);
            }
            if (descendant->isVisibleInDataSelection() && rowOf(descendant) >= 0) {
                markRow(descendant, false);
                reloadTask(descendant);
            }
        }
    }
    if (HVCDTask* parent = task->parentTask()) {
        ancestorAfterToggle(task, parent);
        if (HVCDTask* grandparent = parent->parentTask())
            ancestorAfterToggle(task, grandparent);
    }
    reloadTask(task);
}

// Both walks only gather candidates, then one of the two lists is flagged. With A selected and B,
// C and D following it unselected, a click on D collects C and B, stops at A, and leaves all four
// flagged.
void HVDataSelectionToggle::extendSelectionTo(HVCDTask* task)
{
    task->setTaskIsSelected(true);
    // Every walk along the chain is bounded by the number of tasks.
    const qsizetype bound = HVCDTask::numberOfTasks_inContext(task->context()) + 2;
    auto collect = [bound](HVCDTask* from, bool forwards, bool* found) {
        QList<HVCDTask*> between;
        qsizetype steps = 0;
        // Hidden tasks are passed over but still count as steps, and the walk also ends if the
        // chain leads back to its start.
        for (HVCDTask* t = forwards ? from->nextTask() : from->prevTask(); t && t != from && steps < bound;
             t = forwards ? t->nextTask() : t->prevTask(), ++steps) {
            if (!t->isVisibleInDataSelection())
                continue;
            if (t->isSelectedInDataSelection()) {
                *found = true;
                break;
            }
            between.append(t);
        }
        return between;
    };
    bool foundBefore = false;
    bool foundAfter = false;
    const QList<HVCDTask*> before = collect(task, false, &foundBefore);
    const QList<HVCDTask*> after = collect(task, true, &foundAfter);
    // The backward list wins when both sides have a selected task, however near the later one is.
    for (HVCDTask* t : (foundAfter && !foundBefore) ? after : before)
        t->setTaskIsSelected(true);
    m_rows.reloadAllRows();
}

void HVDataSelectionToggle::selectAllInStateThreeBut(HVCDTask* task)
{
    HVManagedObjectContext* context = task->context();
    HVCDTask::selectAllVisibleInDataSelectionTasksThatDontHaveAVisibleChild_inContext(context);
    task->setTaskIsSelected(false);
    // Under state 3 every descendant counts as selected.
    if (task->hasASelectedDescendantTask())
        for (HVCDTask* descendant : task->getDescendantTasks())
            descendant->setTaskIsSelected(false);
    // The switch waits until the descendants are cleared, because the check above depends on state
    // 3 still being in force.
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    m_rows.showSelectionSegment(2);
    m_rows.reloadAllRows();
}
