// What the panel's task table delegate and controller ask of the panel's table view beyond
// the shared RowTableView: the selection-keeping reload flag, the "task just added" flag,
// the task info popover and the focus. The panel's table view (a RowTableView) implements
// it; the delegate and the controller find it on the table they are given
// (dynamic_cast). On a plain RowTableView they do without: no flag is kept, no info popover
// shows.
//
// reloadData of the table view honours keepRowSelection: the next reload selects the
// selected task again at its new row (and clears the flag); without it a reload deselects.
// Main thread only.
#pragma once

class HVCDTask;
class RowTableView;
class TaskPopoverInterface;

class MenuBarTableServices
{
public:
    virtual ~MenuBarTableServices() = default;

    virtual bool keepRowSelection() const = 0;
    virtual void setKeepRowSelection(bool keep) = 0;
    // A task was just added at the top of the list (the next full reload scrolls there).
    virtual bool justAddedTaskManually() const = 0;
    virtual void setJustAddedTaskManually(bool added) = 0;
    // The task info popover of the table; nullptr while there is none.
    virtual TaskPopoverInterface* taskGetInfoPopover() const = 0;
    // Shows the info popover for `task` beside row `andRow` (making it when needed); the
    // table takes the keyboard focus.
    virtual void showTaskGetInfoForTask(HVCDTask* task, int andRow) = 0;
    // Makes the table the keyboard focus of its window.
    virtual void makeTableViewFirstResponder() = 0;

    // The services of `table`, or nullptr for a table without them.
    static MenuBarTableServices* of(RowTableView* table);
};
