// The notifications the application shell posts after a save (the refresh pass), so the
// views can follow what changed. Names exactly as the views observe them; object nil
// unless noted.
#pragma once

#include <QString>

namespace AppNotifications {

// Object: the considered-tasks object. The considered tasks were refetched or lost a
// deleted task.
inline const QString ConsideredTasksChanged = QStringLiteral("ConsideredTasksChanged");
inline const QString HVTaskNameDidChange = QStringLiteral("HVTaskNameDidChange");
inline const QString MenuBarNeedsToReloadTotalTime = QStringLiteral("MenuBarNeedsToReloadTotalTime");
inline const QString HVRedrawDatePicker = QStringLiteral("HVRedrawDatePicker");
inline const QString HVRedrawDataDisplay = QStringLiteral("HVRedrawDataDisplay");
inline const QString HVTaskColorChangedNotification = QStringLiteral("HVTaskColorChangedNotification");
inline const QString HVReloadTimingNotes = QStringLiteral("HVReloadTimingNotes");
inline const QString HVRearrangeTaskArrays = QStringLiteral("HVRearrangeTaskArrays");
inline const QString HVTimingDeleted = QStringLiteral("HVTimingDeleted");
inline const QString HVRoundingModified = QStringLiteral("HVRoundingModified");
inline const QString HVUpdateAddNotePanelPopupButton = QStringLiteral("HVUpdateAddNotePanelPopupButton");
// The all-time sums of the history are in (or will be read the usual way): views that
// left all-time totals out meanwhile show them (app/launch/HistoryTotalsWorker.h).
inline const QString HVHistoryTotalsReady = QStringLiteral("HVHistoryTotalsReady");
// Only after imports, restores and their undo (the full refresh).
inline const QString HVTimedEntriesArrayControllerRearrange = QStringLiteral("HVTimedEntriesArrayControllerRearrange");

} // namespace AppNotifications
