// What the saves since the last refresh pass changed: sets of affected tasks and dirty
// flags. The save analysis fills it before each save of the main context; the refresh
// pass after a successful save turns it into updates and notifications and clears it.
// Tasks are objects of the main context (the context keeps them, so the pointers stay
// valid; a deleted task reads as deleted).
#pragma once

#include <QSet>

class HVCDTask;

struct ChangeState
{
    QSet<HVCDTask*> tasksWithAddedOrDeletedTimingSets;
    QSet<HVCDTask*> tasksWithAddedOrDeletedTimings;
    QSet<HVCDTask*> tasksThatChangedTheirArchivedStatus;
    QSet<HVCDTask*> tasksThatChangedTheirTotalTime;
    QSet<HVCDTask*> tasksThatChangedTheirTaskColor;
    QSet<HVCDTask*> tasksWithTimingsThatChangedTheirNote;
    QSet<HVCDTask*> tasksWithChangedRunningTimings;
    // Rows of the panel's task table to reload, filled by the refresh pass.
    QSet<int> menubarTableRowsThatNeedReload;

    bool taskAdded = false;
    bool taskDeleted = false;
    bool timingDeleted = false;
    bool runningTimingsChanged = false;
    bool durationOfRunningTimingChanged = false;
    bool rearrangeTaskArrays = false;
    bool updateConsideredTasks = false;
    bool consideredTasksDidChange = false;
    bool redrawDatePicker = false;
    bool reloadTaskNames = false;
    bool roundingAdded = false;
    bool roundingDeleted = false;
    bool roundingChanged = false;
    bool preferencesUpdated = false;
    bool updateStatusIconTime = false;
    bool updateMenuBarTotalTime = false;
    bool redrawDataDisplay = false;
    bool reloadColors = false;
    bool reloadTimingNotes = false;

    bool anyRoundingChange() const { return roundingAdded || roundingDeleted || roundingChanged; }
    bool operator==(const ChangeState&) const = default;
};
