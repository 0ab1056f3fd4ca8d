// What the panel's task table view (HVMenuBarTableView) asks of the objects that fill and
// drive it, so that the view and those objects can be built apart:
//   - MenuBarTableRows: the table's delegate (rows, heights, cells, drag and drop) with the
//     panel's additions (disclosure, drag clean-up, the text background of drag images, the
//     timing submenus of the context menu);
//   - MenuBarTaskCell: the cell widget of a task row;
//   - MenuBarTableCommands: the table controller, which keeps the table in step with the
//     array controller and carries the task commands of the keys and the context menu;
//   - MenuBarRowHighlight: the highlight over the selected row and its two neighbours.
// The panel makes them through makeMenuBarTableParts (MenuBarPanelFactory) with the table,
// the array controller, the row model and the search controller of the panel. Rows: task
// rows 0 to n - 1 (n arranged tasks of the array controller), 36 points high, then one
// footer row when n > 0; the footer is never a task row. Main thread only.
#pragma once

#include "controls/RowTableDelegate.h"
#include "menubar/MenuBarContextMenuRules.h"
#include "menubar/MenuBarPanelGeometry.h"

#include <QRectF>
#include <QSet>

#include <memory>
#include <vector>

class AppDelegate;
class HVCDTask;
class HVMenuBarTableRowModel;
class HVMenuBarTableView;
class HVMenubarSearchFieldController;
class HVTasksArrayController;
class QMenu;
class QWidget;

// The cell of a task row: a QWidget that also implements this.
class MenuBarTaskCell
{
public:
    virtual ~MenuBarTaskCell() = default;
    // The task the cell shows now (nullptr when none).
    virtual HVCDTask* task() const = 0;
    // The name field's rectangle in the cell's coordinates (empty when there is none).
    virtual QRectF nameFieldGeometry() const = 0;
    // Puts the task name into editing (the field takes the keyboard focus for a moment);
    // false when the cell cannot.
    virtual bool beginEditingName() = 0;
    // The disclosure button shows (the task has visible subtasks).
    virtual bool disclosureIsVisible() const = 0;
    virtual void clickDisclosure() = 0;
    // Starts or stops the task's timer, as a click on the row's timer button does.
    virtual void clickTimerButton() = 0;
    // The duration columns' widths and text form changed (the panel's width reached or left
    // 400 points).
    virtual void setDurationColumns(const MenuBarPanelGeometry::DurationColumns& columns) = 0;
};

class MenuBarTableRows : public RowTableDelegate
{
public:
    // Clicks the disclosure button of `row` when it shows; else the refusal sound.
    virtual void toggleChildrenDisclosureOfRow(int row) = 0;
    // A drag left the table: ends its drag state.
    virtual void cleanUpDragging() {}
    // Whether the cells draw their text background (off while a drag image is taken).
    virtual void setDrawTextBackground(bool /*draw*/) {}
    // Fills the context menu's submenu `tag` (10: move the running timing's start back,
    // 11: stop it earlier) for `task`.
    virtual void fillTimingSubmenu(QMenu& /*submenu*/, int /*tag*/, HVCDTask* /*task*/) {}
};

class MenuBarTableCommands
{
public:
    virtual ~MenuBarTableCommands() = default;
    // A new top-tier task (clears a search first).
    virtual void addTask() = 0;
    // A new subtask of the row's task, or the refusal sound where it may have none.
    virtual void addChildTaskToTaskAtRow(int row) = 0;
    // Deletes the selected task with its descendants (asking first when archived subtasks
    // would go too); the refusal sound without a selection.
    virtual void deleteTaskAndDescendants() = 0;
    // Opens the main window with the row's task selected.
    virtual void showTaskOfRowInMainWindow(int row) = 0;
    // Reloads the rows of these tasks and their ancestors (a save changed their timers).
    virtual void runningTimingsChanged(const QSet<HVCDTask*>& tasks) = 0;
    // A context-menu command on the task of `row`.
    virtual void performContextCommand(MenuBarContextCommand /*command*/, int /*row*/) {}
};

// The highlight drawn over the selected row: a QWidget that also implements this. The table
// places it at MenuBarPanelGeometry::highlightFrame (the row above, the row, the row below).
class MenuBarRowHighlight
{
public:
    virtual ~MenuBarRowHighlight() = default;
    // 1 to 3: the look of the selected row's tier.
    virtual void setHighlightedRowTier(int tier) = 0;
};

// What the parts are made with: the panel's objects, all alive as long as the parts.
struct MenuBarTableSetup
{
    AppDelegate& app;
    HVMenuBarTableView& table;
    HVTasksArrayController& arrayController;
    HVMenuBarTableRowModel& rowModel;
    HVMenubarSearchFieldController& searchController;
};

struct MenuBarTableParts
{
    MenuBarTableRows* rows = nullptr;          // required
    MenuBarTableCommands* commands = nullptr;  // nullptr: the keys that need it refuse
    QWidget* highlight = nullptr;              // the table takes it over; nullptr: none
    // Keeps rows and commands alive (one object may be both).
    std::vector<std::shared_ptr<void>> owned;
};
