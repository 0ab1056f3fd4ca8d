// What the application shell calls on the controllers that other folders own. The
// application delegate holds each as a nullable pointer: a save and its refresh pass may
// run before any controller exists (a first start saves the new preferences row early in
// the launch), so every call through one of them is guarded. The owners implement these
// in their folders and the composition root hands them to the shell through the factories
// of app/ViewFactories.h; tests install fakes. Main thread only.
#pragma once

#include "app/PreferencesNames.h"
#include "model/HVDelegate.h"
#include "timer/HVTimerControllerOSX.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AdditionalTimersPanel;
class HVCDTask;
class HVCDTiming;
class QWidget;
class TimerAddNoteRequests;
class TimerIdlePanel;

// The status item's view (menu bar strip or tray), as the shell and the model use it.
class StatusItemViewInterface : public HVStatusItemViewService
{
public:
    // The running timings of the main context, the most recently modified first.
    virtual void handleRunningTimingsChanged(const QList<HVCDTiming*>& runningTimings) = 0;
    // Recomputes the time the status item shows (a total changed).
    virtual void recalculateTime() = 0;
    // The application in front changed (the main window closed).
    virtual void foremostAppChanged() = 0;
    // The uuid of the task the status item shows; empty when it shows none (the toggle-timer
    // hot key toggles this task).
    virtual QString currentSelectedTaskUUID() const { return QString(); }
    // Opens the menu of running timers and recent tasks (the show-recent-tasks hot key).
    virtual void showRecentTasks() {}
};

// The owner of the status item.
class MenubarControllerInterface : public HVMenubarControllerService
{
public:
    StatusItemViewInterface* statusItemView() override = 0;
    // Removes the status item (the application is ending).
    virtual void close() = 0;
};

// The menu-bar panel: its window, its task table, and the add-note, idle-time and
// additional-timers panels it owns.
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

// The timer controller, as the shell and the views use it. In the application it is served
// by TimerControllerAdapter over HVTimerControllerOSX; tests install fakes.
class TimerControllerInterface : public HVTimerControllerService
{
public:
    using AddNoteOverride = HVTimerControllerOSX::AddNoteOverride;

    // Stops the task's running timings, or starts a timing of it (see HVTimerControllerOSX).
    virtual bool toggleTask(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override,
                            bool considerModifierKeys, bool saveContext) = 0;
    // The same now, the add-note request as usual, modifier keys considered.
    bool toggleTask(HVCDTask* task, bool saveContext)
    {
        return toggleTask(task, 0.0, AddNoteOverride::AsUsual, true, saveContext);
    }
    // Stops one timing now, the add-note request as usual, modifier keys considered.
    bool stopTiming(HVCDTiming* timing, bool saveContext)
    {
        return stopTiming(timing, 0.0, AddNoteOverride::AsUsual, true, saveContext);
    }
    // The tick's refresh of every time display, at once (it posts "HVTimeUpdate").
    virtual void timeUpdate() = 0;
    // Seconds since the user's last input of any kind; std::nullopt when nobody can tell.
    virtual std::optional<double> secondsSinceAnyInput() = 0;

    // Starts the 60-second tick (nothing when it runs).
    virtual void startTimer() = 0;
    // Stops the tick.
    virtual void stopTimer() = 0;
    // Stops one running timing `stopSecondsAgo` before now (see HVTimerControllerOSX).
    virtual bool stopTiming(HVCDTiming* timing, double stopSecondsAgo, AddNoteOverride override,
                            bool considerModifierKeys, bool saveContext) = 0;
    // Stops each timing in list order, then saves once when asked (see HVTimerControllerOSX).
    virtual bool stopTimings(const QList<HVCDTiming*>& timings, double stopSecondsAgo, AddNoteOverride override,
                             bool considerModifierKeys, bool saveContext) = 0;
    using HVTimerControllerService::stopTimings;
    // Splits running timings longer than 96 hours.
    virtual void checkForAndHandleOvertimeTimings() = 0;
};

// The preferences window, while it exists.
class PreferencesControllerInterface
{
public:
    virtual ~PreferencesControllerInterface() = default;
    // Reloads the controls that show settings of the preferences row.
    virtual void reloadCoreDataPreferences() = 0;
    // The preferences window is on screen.
    virtual bool isWindowVisible() const = 0;
    // Brings the window to the front and gives it the focus.
    virtual void bringToFront() = 0;
    // Switches to the pane of the toolbar.
    virtual void showPane(PreferencePane pane, bool animate) = 0;
    // The pane shown first when the window opens.
    virtual void setFirstID(PreferencePane pane) = 0;
    // Shows the window (with the first pane).
    virtual void showWindow() = 0;
    // True: the window floats above the menu-bar panel; false: an ordinary window.
    virtual void setFloatsAbovePanel(bool floats) = 0;
};

// The tasks the data displays consider (selection state and show-tasks mode).
class ConsideredTasksInterface
{
public:
    virtual ~ConsideredTasksInterface() = default;
    virtual QList<HVCDTask*> array() const = 0;
    // Removes one entry (a task deleted by a save).
    virtual void removeTask(HVCDTask* task) = 0;
    // Refetches; true when the list changed (it then posts "ConsideredTasksChanged" itself).
    virtual bool fetch() = 0;
    // The object the "ConsideredTasksChanged" notification carries.
    virtual QObject* notificationObject() = 0;
};

// The main window, while its controller exists.
class MainWindowControllerInterface
{
public:
    virtual ~MainWindowControllerInterface() = default;
    // Shows the window and brings it to the front.
    virtual void showWindow() = 0;
    // Closes the window (the controller is dropped right after).
    virtual void close() = 0;
    // Places the window at a frame the user left it at (screen coordinates).
    virtual void setFrame(const QRect& frame) = 0;
    // Ends and commits an in-place edit of the timings table, when one is in progress.
    virtual void endInPlaceEditing() = 0;
};

// The main menu, as the windows use it.
class MainMenuControllerInterface
{
public:
    virtual ~MainMenuControllerInterface() = default;
    // Shows or hides the item tagged `itemTag` in the submenu of the item tagged
    // `submenuTag` (nothing when there is no such item).
    virtual void setSubmenuItemHidden(int submenuTag, int itemTag, bool hidden) = 0;
    // True when the menu's own Undo and Redo items (Ctrl+Z, Ctrl+Shift+Z) act on the main
    // window; until then the main window carries its own.
    virtual bool handlesUndoAndRedo() const { return false; }
};

// A popover that shows one task beside that task's row in a task list (the task info
// popover, the add-timing popover).
class TaskPopoverInterface
{
public:
    virtual ~TaskPopoverInterface() = default;
    virtual bool isShown() const = 0;
    // The task it shows; nullptr when it shows none (or its task was deleted).
    virtual HVCDTask* task() const = 0;
    virtual void close() = 0;
    // Shows it (again, which moves it) beside `rect` of `view`, on the rectangle's right.
    virtual void showRelativeToRect(const QRect& rect, QWidget* view) = 0;
};

// The add-timing popover the task lists share: a task popover whose task its opener sets,
// and whose date picker the opener keeps from opening its expanded calendar while it
// places the popover.
class AddTimingPopoverInterface : public TaskPopoverInterface
{
public:
    virtual void setTask(HVCDTask* task) = 0;
    virtual void setDatePickerEnabled(bool enabled) = 0;
    virtual void setAllowedToShowExpandedDatePicker(bool allowed) = 0;
};

// The about window.
class AboutWindowInterface
{
public:
    virtual ~AboutWindowInterface() = default;
    // Shows the window and brings it to the front.
    virtual void showWindow() = 0;
};

// The window that asks, at an explicit quit, whether running timers should stop.
class TimersRunningWindowInterface
{
public:
    virtual ~TimersRunningWindowInterface() = default;
    // Shows the two texts and waits (without blocking) for one of the two buttons: `stop`
    // or `keep` runs once, after the window has closed.
    virtual void show(const QString& mainMessage, const QString& secondaryMessage, std::function<void()> stop,
                      std::function<void()> keep) = 0;
    virtual bool isVisible() const = 0;
};
