// The notifications by which the main window's parts and the other views meet (the task
// tree, the data displays, the date picker, the sidebar, the menu-bar panel and the main
// menu). Names exactly as observed; object nil and no user info unless noted.
#pragma once

#include <QString>

namespace MainWindowNotifications {

// The shown data display has no data (user info {"search": 1} when a search found
// nothing) / has data. The empty-display message, the export button and the main menu's
// export item follow them.
inline const QString ShowLogo = QStringLiteral("ShowLogo");
inline const QString HideLogo = QStringLiteral("HideLogo");
inline const QString ShowLogoSearchKey = QStringLiteral("search");

// Posted by the menu-bar panel when it shows a task in the main window (after storing it
// as the task selected alone): the task tree rebuilds and centres that task's row.
inline const QString ReloadDataSelectionSpecial = QStringLiteral("ReloadDataSelectionSpecial");

// A focus area of the main window became the keyboard focus; user info {"Sender": n}
// with n 1 the task tree, 2 the date picker, 3 the data display, 4 the sidebar.
inline const QString FirstResponderChanged = QStringLiteral("FirstResponderChanged");
inline const QString FirstResponderSenderKey = QStringLiteral("Sender");
// Hand the focus to the task tree, the data display, the sidebar.
inline const QString MakeDataSelectionFirstResponder = QStringLiteral("MakeDataSelectionFirstResponder");
inline const QString MakeDataDisplayFirstResponder = QStringLiteral("MakeDataDisplayFirstResponder");
inline const QString MakeSidebarFirstResponder = QStringLiteral("MakeSidebarFirstResponder");

// The data display column is hidden or shown (the extended-view button posts them); asked
// to toggle by the main menu and the panel.
inline const QString HideDataDisplay = QStringLiteral("HideDataDisplay");
inline const QString ShowDataDisplay = QStringLiteral("ShowDataDisplay");
inline const QString ToggleDataDisplay = QStringLiteral("ToggleDataDisplay");
// The selected date range (the user defaults' general start and end dates and interval
// duration) changed: the timings table refetches, the range text and the charts follow.
inline const QString TimeIntervalChanged = QStringLiteral("TimeIntervalChanged");
// Posted before a view switches the range to all time, so the range's mode control follows.
inline const QString SetTimeIntervalDurationSelectorToAll = QStringLiteral("SetTimeIntervalDurationSelectorToAll");
// The main window closes (object: the application delegate): the date picker removes its
// wheel monitor.
inline const QString HVRemoveEventMonitor = QStringLiteral("HVRemoveEventMonitor");
// The range-mode control shows the stored mode again.
inline const QString ReloadDatePickerTimeIntervalSelector = QStringLiteral("ReloadDatePickerTimeIntervalSelector");
// The timings table lets go of its views.
inline const QString ReleaseHostingView = QStringLiteral("ReleaseHostingView");

} // namespace MainWindowNotifications
