// The task commands the panel's table view asks of the table controller: the keys and the
// context menu add, delete and show tasks through them. The rows, cells and reloads are the
// table delegate's and controller's (HVMenuBarTableViewDelegate, HVMenuBarTableViewController);
// what those ask of the view is MenuBarTableServices. A panel without commands refuses these
// keys with the refusal sound. Main thread only.
#pragma once

#include "menubar/table/keys/MenuBarContextMenuRules.h"

#include "app/tasklists/TaskListRules.h"

#include <QSet>
#include <QString>
#include <Qt>

class HVCDTask;

class MenuBarTableCommands
{
public:
    virtual ~MenuBarTableCommands() = default;
    // A new top-tier task (clears a search first).
    virtual void addTask() = 0;
    // A new subtask of the row's task, or the refusal sound where it may have none (then
    // false).
    virtual bool addChildTaskToTaskAtRow(int row) = 0;
    // Puts the name of the row's task into editing (the row scrolled into view and
    // selected, the editor focused on the next turn of the event loop); false when the row
    // shows no task or has no cell.
    virtual bool editNameOfTaskAtRow(int row) = 0;
    // Whether a key pressed in the table belongs to the name of a task whose add was
    // accepted and whose name editor has not opened yet (NameTypedAhead): then it is kept for
    // the editor and goes no further.
    virtual bool takeKeyForComingName(int key, Qt::KeyboardModifiers modifiers, const QString& text) = 0;
    // Deletes the selected task with its descendants (asking first when archived subtasks
    // would go too); the refusal sound without a selection.
    virtual void deleteTaskAndDescendants() = 0;
    // Opens the main window with the row's task selected.
    virtual void showTaskOfRowInMainWindow(int row) = 0;
    // A context-menu command on the task of `row`.
    virtual void performContextCommand(MenuBarContextCommand command, int row) = 0;
    // The duplicate command's three options, which the context menu's check boxes show and
    // change; nullptr: the panel has none (the boxes are disabled).
    virtual TaskListRules::DuplicateOptions* duplicateOptions() { return nullptr; }
};
