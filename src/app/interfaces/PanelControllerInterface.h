// The menu-bar panel: its window, its task table, and the add-note, idle-time and
// additional-timers panels it owns. The application delegate holds it as a nullable
// pointer (ShellServices.h says why); the panel implements it, tests install fakes. Main
// thread only.
#pragma once

#include <QList>
#include <QPair>
#include <QSet>

class AdditionalTimersPanel;
class HVCDTask;
class TimerAddNoteRequests;
class TimerIdlePanel;

class PanelControllerInterface
{
public:
    virtual ~PanelControllerInterface() = default;

    // ---- The task table (the refresh pass) -------------------------------------------------
    // The tasks whose running timings changed in a save.
    virtual void runningTimingsChanged(const QSet<HVCDTask*>& tasks) = 0;
    // The task rows of the panel's table that exist as views now (row, task).
    virtual QList<QPair<int, HVCDTask*>> visibleTaskRows() const = 0;
    // Reloads the first column of these rows.
    virtual void reloadTaskRows(const QList<int>& rows) = 0;
    // Reloads the whole table.
    virtual void reloadAllTaskRows() = 0;
    // The add-note panel is on screen.
    virtual bool addNotePanelIsVisible() const = 0;

    // ---- The panel window (the toggle, the main window, quitting) ------------------------------
    // The panel's window is on screen.
    virtual bool isPanelVisible() const = 0;
    // Opens the panel under the status item (or where it was left when detached).
    virtual void openMainPanel() = 0;
    // Closes the panel. `ignoreIfDetached`: a detached panel stays, and is brought to the
    // front when `showIfDetachedAndIgnored`.
    virtual void closeMainPanel(bool activateNextApp, bool ignoreIfDetached, bool showIfDetachedAndIgnored) = 0;
    // The panel hangs under the status item (not detached by the user).
    virtual bool attachedToMenuBar() const = 0;
    virtual void setAttachedToMenuBar(bool attached) = 0;
    // The panel's own close action.
    virtual void closeClicked() = 0;
    // While set, the panel stays open when it loses the focus (a window of ours took it).
    virtual void setDontClosePanelWhenResignKey(bool dontClose) = 0;
    // The panel or the add-note panel shows as an ordinary window (detached and unpinned):
    // closing the main window then keeps the application's regular presence.
    virtual bool showsAsOrdinaryWindow() const = 0;
    // The screens changed: an attached panel moves back under the status item.
    virtual void reposition() = 0;

    // ---- Panels the timer controller asks for --------------------------------------------------
    // nullptr while there is none.
    virtual TimerAddNoteRequests* addNoteController() = 0;
    virtual TimerIdlePanel* idleTimePanel() = 0;

    // ---- What the status item asks of the panel ------------------------------------------------
    // The panel is open and hangs under the status item (false for a panel that cannot tell).
    virtual bool mainPanelIsOpenAndAttached() const { return false; }
    // The list of all running timers under the status item; nullptr while there is none.
    virtual AdditionalTimersPanel* additionalTimersPanel() { return nullptr; }
};
