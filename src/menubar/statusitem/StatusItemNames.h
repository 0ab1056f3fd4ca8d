// The names the status item owns: the user-defaults keys it reads, the notifications it
// posts and observes, its menu titles and its undo action names.
#pragma once

#include "app/interfaces/PreferencesNames.h"
#include "app/interfaces/SyncStatusSource.h"

#include <QString>

namespace StatusItemNames {

// ---- User defaults ------------------------------------------------------------------------
// The time the item shows ("HVStatusIconDuration") and whether the all-task totals leave out
// archived tasks ("HVExcludeArchivedTimesInMenuBar") are HVDefaultsKey's (model/records/HVUserDefaults2.h):
// the application's refresh pass reads them too.
// The item draws its plain design instead of the coloured one.
inline const QString kSimpleStatusItemDesign = QStringLiteral("HVSimpleStatusItemDesign");
// A rotating pointer turns over the clock while a timer runs (no count badge then).
inline const QString kAnimateStatusItem = QStringLiteral("HVAnimateStatusItem");
// The state of a sync service (app/interfaces/SyncStatusSource.h); not consulted here.
using SyncNames::kConnectionState;
// The operating system's minor version (written at program start).
inline const QString kSystemVersion = QStringLiteral("HVSystemVersion");
// The tray-or-strip setting belongs to the preferences (app/interfaces/PreferencesNames.h).
using PreferencesNames::kStatusItemStrip;

// ---- Notifications ------------------------------------------------------------------------
// Posted by the new-day reload (object: the menu-bar controller): the panel's task table
// reloads.
inline const QString kReloadMenuBarPanelTable = QStringLiteral("ReloadMenuBarPanelTable");
// Posted by the preferences after the new-day hour changed: the new-day timer is re-armed.
inline const QString kNewDayChanged = QStringLiteral("HVNewDayChanged");
// Posted after a wake while a timer runs (object: the status item): the panel's table
// reloads the rows of the running tasks.
inline const QString kMenuBarTableViewNeedsToReloadConcernedRows =
    QStringLiteral("MenuBarTableViewNeedsToReloadConcernedRows");
// Posted by the recent-tasks menu (object: the chosen task or running timing): the panel's
// table toggles the task's timer or stops the timing.
inline const QString kRecentTaskClicked = QStringLiteral("HVRecentTaskClicked");
// Posted by the recent-tasks menu's alternate entries (object: the task): the panel offers
// a new timing for it.
inline const QString kRecentTaskAlternateClicked = QStringLiteral("HVRecentTaskAlternateClicked");

// ---- Texts ----------------------------------------------------------------------------------
// The name that stands for "no task"; drawn as kNoTaskText.
inline const QString kNoTaskName = QStringLiteral("No T&$i");
inline const QString kNoTaskText = QStringLiteral("No Task");

// ---- Undo action names --------------------------------------------------------------------
inline const QString kStopTimerWhenSleepingAction = QStringLiteral("Stop Timer When Computer Went to Sleep");
inline const QString kStopTimersWhenSleepingAction = QStringLiteral("Stop Timers When Computer Went to Sleep");
inline const QString kAssignTaskAction = QStringLiteral("Assign Task");
inline const QString kDeleteTimingAction = QStringLiteral("Delete Timing");
// "%1" is the whole number of minutes.
inline const QString kMoveStartBackAction = QStringLiteral("Move Start of Timer Back %1 Minutes");

} // namespace StatusItemNames
