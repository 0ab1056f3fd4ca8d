/*
 * Turns facts about the clicked row and task into menu states without touching a widget. The main
 * split is whether the task has subtasks: without them single Archive and Delete items show, with
 * them the submenus can take their place. Fields left unset keep the defaults of Item: visible,
 * enabled state unchanged, own title.
 */
#include "mainwindow/tree/commands/HVDataSelectionMenuRules.h"

HVDataSelectionMenuRules::Menu HVDataSelectionMenuRules::menuForRow(int row, int taskRows)
{
    // With 5 task rows, row 4 opens the task menu, row 5 (the footer) nothing, and −1 the add-task
    // menu.
    if (row < 0)
        return Menu::AddTaskMenu;
    return row < taskRows ? Menu::TaskMenu : Menu::None;
}

HVDataSelectionMenuRules::TaskMenu HVDataSelectionMenuRules::taskMenu(const TaskFacts& task, HVShowTasks showTasks,
                                                                     HVSelectionState selectionState)
{
    TaskMenu menu;
    const bool hasChildren = task.descendantTiers > 0;
    // Time can be added by hand only to a task without subtasks.
    menu.addTimedEntry.enabled = !hasChildren;

    if (!hasChildren) {
        menu.archiveTask = {true, std::nullopt, task.isArchived ? kUnarchiveTaskTitle : kArchiveTaskTitle};
        menu.archiveMenu.visible = false;
        menu.deleteTask.visible = true;
        menu.deleteMenu.visible = false;
        menu.duplicateSubtasks.visible = false;
        menu.duplicateSeparator.visible = false;
    } else {
        if (task.isArchived) {
            // An archived parent gets the plain Unarchive item; the submenu with its separate
            // choices for subtasks is for parents not archived themselves.
            menu.archiveTask = {true, std::nullopt, kUnarchiveTaskTitle};
            menu.archiveMenu.visible = false;
        } else {
            menu.archiveTask.visible = false;
            menu.archiveMenu.visible = true;
            // A choice is enabled when it would change something: with a mixed state (2) some
            // subtasks can be archived and others unarchived, so both are.
            switch (task.archivedStateOfDescendantLeaves) {
            case 0:
                menu.archiveSubtasks.enabled = true;
                menu.unarchiveSubtasks.enabled = false;
                break;
            case 1:
                menu.archiveSubtasks.enabled = false;
                menu.unarchiveSubtasks.enabled = true;
                break;
            case 2:
                menu.archiveSubtasks.enabled = true;
                menu.unarchiveSubtasks.enabled = true;
                break;
            default:
                break;
            }
        }
        menu.deleteTask.visible = false;
        menu.deleteMenu.visible = true;
        menu.duplicateSubtasks.visible = true;
        menu.duplicateSeparator.visible = true;
    }

    // Two ancestors already put the task on the third level, so the tree stays at three levels.
    // Tasks with recorded or running time are refused too, as is adding while archived tasks are
    // shown.
    const bool refuseSubtask = task.ancestorTiers >= 2 || task.hasTimingSets || task.hasRunningTiming ||
                               task.isArchived || showTasks == HVShowTasks::Archived;
    menu.addChildTask.enabled = !refuseSubtask;

    if (task.hasChildrenConsideringArchiveState) {
        menu.selectionMenu.visible = true;
        menu.selectionSeparator.visible = true;
        if (selectionState == HVSelectionState::AllTasks) {
            menu.selectAllDescendantTasks.enabled = false;
            menu.deselectAllDescendantTasks.enabled = true;
        } else {
            menu.selectAllDescendantTasks.enabled = true;
            menu.deselectAllDescendantTasks.enabled = selectionState == HVSelectionState::SomeTasks;
        }
    } else {
        // The two items inside need no state here, because their submenu is hidden.
        menu.selectionMenu.visible = false;
        menu.selectionSeparator.visible = false;
    }
    return menu;
}
