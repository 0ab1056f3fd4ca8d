// The menu-bar panel's content as its controller drives it: the close and pin buttons of
// the detached panel, the search field, and the task table (its rows and the table
// controller's refreshes). HVMenuBarPanelContentView implements it; the controller's tests
// use a fake. Main thread only.
#pragma once

#include <QList>
#include <QPair>
#include <QSet>

class HVCDTask;

class MenuBarPanelContent
{
public:
    virtual ~MenuBarPanelContent() = default;

    // ---- The detached panel's buttons ----------------------------------------------------------
    // Shows the close and pin buttons (their box 45 points wide) or hides them (0 wide).
    virtual void setClosePinButtonsShown(bool shown) = 0;
    // The pin button's state, icon ("HVUnpinTemplate" pinned, "HVPinTemplate" not) and tool
    // tip ("Unpin panel", "Pin panel").
    virtual void setPinButtonPinned(bool pinned) = 0;

    // ---- The search field -------------------------------------------------------------------------
    virtual bool searchFieldHasText() const = 0;
    // Selects all of the field's text, so that typing replaces it.
    virtual void selectSearchFieldText() = 0;

    // ---- The task table ---------------------------------------------------------------------------
    virtual void makeTableFirstResponder() = 0;
    // The duration columns take the widths of the panel's present width.
    virtual void updateTableLayout() = 0;
    // Closes the task info popover when it is shown; false when it was not.
    virtual bool closeTaskInfoPopoverIfShown() = 0;
    // The tasks whose running timings changed in a save (the table controller reloads their rows).
    virtual void runningTimingsChanged(const QSet<HVCDTask*>& tasks) = 0;
    // The task rows of the table that exist as views now (row, task).
    virtual QList<QPair<int, HVCDTask*>> visibleTaskRows() const = 0;
    virtual void reloadTaskRows(const QList<int>& rows) = 0;
    virtual void reloadAllTaskRows() = 0;
};
