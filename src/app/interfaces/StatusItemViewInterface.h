// The status item's view (menu bar strip or tray), as the shell and the model use it; the
// menu-bar controller hands it out. The status item implements it, tests install fakes.
// Main thread only.
#pragma once

#include "model/services/HVStatusItemViewService.h"

#include <QList>
#include <QString>

class HVCDTiming;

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
