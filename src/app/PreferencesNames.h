// The codes the preferences window owns that the rest of the application passes on.
#pragma once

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
