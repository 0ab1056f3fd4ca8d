// The names the panel's task table uses: the notifications it observes (posted by the panel
// controller, the status item, the shell, the preferences and the timer controller) and
// the user-defaults keys it reads.
#pragma once

#include <QString>

namespace PanelTableNames {

// ---- Notifications ------------------------------------------------------------------------
// The panel opened or closed (object: the panel controller; user info {"visible": bool}):
// the timer buttons' pointers freeze while it is hidden.
inline const QString kMainPanelChangedVisibility = QStringLiteral("MainPanelChangedVisibility");
inline const QString kVisibleKey = QStringLiteral("visible");
// The panel opened on another day than at its last opening: the table reloads.
inline const QString kMenuBarTableViewNeedsToReloadAfterNewDayBegun =
    QStringLiteral("MenuBarTableViewNeedsToReloadAfterNewDayBegun");
// The period of the time column changed ("HVMenuBarCustomDuration" was written).
inline const QString kMenuBarCustomDurationChanged = QStringLiteral("MenuBar_customDurationChanged");
// The description setting changed ("HVShowTaskDescriptionUnderTaskName" was written).
inline const QString kShowTaskDescriptionUnderTaskNameChanged =
    QStringLiteral("MenuBar_showTaskDescriptionUnderTaskNameChanged");

// ---- User defaults ------------------------------------------------------------------------
// Each task row shows its description on a line under its name (false when absent).
inline const QString kShowTaskDescriptionUnderTaskName = QStringLiteral("HVShowTaskDescriptionUnderTaskName");

// ---- Texts --------------------------------------------------------------------------------
// The label of the overall time under its value.
inline const QString kTotalDurationLabel = QStringLiteral("total");

} // namespace PanelTableNames
