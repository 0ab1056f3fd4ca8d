// The names the menu-bar panel owns: the notifications it posts and observes, its drag type
// and the name its frame is kept under.
#pragma once

#include <QString>

namespace MenuBarPanelNames {

// Posted when the panel opens and closes (user info "visible": bool); the rows' timer
// buttons pause their animation while the panel is closed.
inline const QString kMainPanelChangedVisibility = QStringLiteral("MainPanelChangedVisibility");
inline const QString kVisibleKey = QStringLiteral("visible");
// Posted when the panel opens on another day (by the new-day hour) than it last opened:
// the table reloads.
inline const QString kNewDayBegun = QStringLiteral("MenuBarTableViewNeedsToReloadAfterNewDayBegun");
// Posted after "HVMenuBarCustomDuration" changed (object: the table when its period column
// was clicked): the rows recompute their period column.
inline const QString kCustomDurationChanged = QStringLiteral("MenuBar_customDurationChanged");
// The table's drag type (rows dragged within the table).
inline const QString kDropType = QStringLiteral("MenuBarDropType");
// The user-defaults key of the panel's frame ("x y width height"), kept at the end of a
// live resize and restored when the panel is made.
inline const QString kFrameKey = QStringLiteral("NSWindow Frame MenuBarPanel");

} // namespace MenuBarPanelNames
