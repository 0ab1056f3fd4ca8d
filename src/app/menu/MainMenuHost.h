// What the main menu reads of the main window and asks of it. The main window implements
// this and hands itself to the menu controller it makes (HVMainMenuController); the menu
// asks these each time the view, task or timings menu opens. Main thread only.
#pragma once

#include <QString>

class HVCDTask;

class MainMenuHost
{
public:
    virtual ~MainMenuHost() = default;

    // ---- The view menu ------------------------------------------------------------------------
    // The selected segment of the task tree's selection-mode control (0-3).
    virtual int selectionModeSegment() const = 0;
    // Selects that segment and applies it as the selection-mode control's own action does
    // (stores the selection state, repopulates and reloads the tree).
    virtual void selectSelectionModeSegment(int segment) = 0;
    // The selected segment of the date picker's range-mode control (0 last day, 1 custom, 2
    // all time).
    virtual int rangeModeSegment() const = 0;
    // Selects that segment and applies it as the range-mode control's own action does.
    virtual void selectRangeModeSegment(int segment) = 0;
    // The main window is in full screen.
    virtual bool isFullScreen() const = 0;

    // ---- The timings menu ---------------------------------------------------------------------
    // The shown data display has an add-timing button (only the timings table has), and
    // whether it is enabled.
    virtual bool hasAddTimingButton() const = 0;
    virtual bool addTimingButtonEnabled() const = 0;
    // The window's focus is in the timings table, and how many of its rows are selected.
    virtual bool timingsTableHasFocus() const = 0;
    virtual int selectedTimingRows() const = 0;

    // ---- The task menu ------------------------------------------------------------------------
    // The task tree's selected row (-1 for none) and its number of rows (the tasks shown and
    // one more, empty, row after them when there is a task).
    virtual int selectedTaskTreeRow() const = 0;
    virtual int taskTreeRowCount() const = 0;
    // The task of a row; nullptr for the empty row or a row out of range.
    virtual HVCDTask* taskAtTaskTreeRow(int row) const = 0;

    // ---- The edit menu ------------------------------------------------------------------------
    // Which area of the window has the focus: 1 task tree, 2 date range picker, 3 data
    // display, 4 sidebar, 0 none.
    virtual int focusNumber() const = 0;

    // ---- Views not built yet ------------------------------------------------------------------
    // The view (as MissingViews names it) that the item `name` leads to when the window does
    // not have it now; empty when the item's work can be done. Such an item is disabled.
    virtual QString missingViewOf(const QString& name) const
    {
        Q_UNUSED(name);
        return QString();
    }
};
