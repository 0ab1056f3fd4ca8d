// The codes the preferences window owns that the rest of the application passes on.
#pragma once

#include <QString>
#include <QtGlobal>

// The panes of the preferences window in toolbar order; the value is the pane's number,
// the one launchPreferencePanelWithFirstID takes. The preferences menu items open MenuBar;
// the panel's gear menu and keys and the main menu open Sync, Backup and Import directly.
enum class PreferencePane : qint32 {
    MenuBar = 0,
    Hotkeys = 1,
    General = 2,
    Sync = 3,
    Backup = 4,
    Import = 5,
    Csv = 6,
};

// The names the preferences window writes or posts that other folders read or observe.
namespace PreferencesNames {

// A setting of this desktop: true shows the status item as a small window of its own (the
// strip) even where the desktop has a system tray; where no tray exists the strip shows
// whatever this says. The status item follows a change while it runs.
inline const QString kStatusItemStrip = QStringLiteral("HVStatusItemStrip");

// Posted with the preferences controller as object (the menu-bar panel posts the first
// too, and the preferences window follows it).
inline const QString kMenuBarCustomDurationChanged = QStringLiteral("MenuBar_customDurationChanged");
inline const QString kShowTaskDescriptionUnderTaskNameChanged =
    QStringLiteral("MenuBar_showTaskDescriptionUnderTaskNameChanged");
inline const QString kReloadMenuBarPanelTable = QStringLiteral("ReloadMenuBarPanelTable");
inline const QString kMenuBarNeedsToReloadTotalTime = QStringLiteral("MenuBarNeedsToReloadTotalTime");
inline const QString kNewDayChanged = QStringLiteral("HVNewDayChanged");

// User defaults the menu-bar pane writes (beside those of HVDefaultsKey).
inline const QString kShowTaskDescriptionUnderTaskName = QStringLiteral("HVShowTaskDescriptionUnderTaskName");
inline const QString kSimpleStatusItemDesign = QStringLiteral("HVSimpleStatusItemDesign");
inline const QString kAnimateStatusItem = QStringLiteral("HVAnimateStatusItem");
// User defaults the general pane writes (beside those of HVDefaultsKey).
inline const QString kShowAddNoteToTiming = QStringLiteral("HVShowAddNoteToTiming");
inline const QString kIdleTime = QStringLiteral("HVIdleTime");

} // namespace PreferencesNames
