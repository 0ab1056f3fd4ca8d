// What the application shell calls on the controllers that other folders own. The
// application delegate holds each as a nullable pointer: a save and its refresh pass may
// run before any controller exists (a first start saves the new preferences row early in
// the launch), so every call through one of them is guarded. The owners implement these
// in their folders; tests install fakes.
#pragma once

#include "model/HVDelegate.h"

#include <QList>
#include <QObject>
#include <QSet>

class HVCDTask;
class HVCDTiming;

// The status item's view (menu bar strip or tray), as the shell and the model use it.
class StatusItemViewInterface : public HVStatusItemViewService
{
public:
    // The running timings of the main context, the most recently modified first.
    virtual void handleRunningTimingsChanged(const QList<HVCDTiming*>& runningTimings) = 0;
    // Recomputes the time the status item shows (a total changed).
    virtual void recalculateTime() = 0;
};

// The owner of the status item.
class MenubarControllerInterface : public HVMenubarControllerService
{
public:
    StatusItemViewInterface* statusItemView() override = 0;
};

// The menu-bar panel: its task table and the add-note panel it owns.
class PanelControllerInterface
{
public:
    virtual ~PanelControllerInterface() = default;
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
};

// The timer controller's tick.
class TimerControllerInterface : public HVTimerControllerService
{
public:
    // Starts the 60-second tick (nothing when it runs).
    virtual void startTimer() = 0;
    // Stops the tick.
    virtual void stopTimer() = 0;
};

// The preferences window, while it exists.
class PreferencesControllerInterface
{
public:
    virtual ~PreferencesControllerInterface() = default;
    // Reloads the controls that show settings of the preferences row.
    virtual void reloadCoreDataPreferences() = 0;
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
