// The names the main menu (HVMainMenuController) owns. The main window's notifications it
// posts and observes ("ToggleDataDisplay", "ShowLogo", "HideLogo") are
// MainWindowNotifications'.
#pragma once

#include <QString>

// The user default the main menu toggles (it also reads and writes MainWindowKeys' two).
namespace MainMenuDefaults {
inline const QString CompactTimings = QStringLiteral("HVCompactTimings");
} // namespace MainMenuDefaults

// The notifications it posts (object: the controller, no user info).
namespace MainMenuNotifications {
inline const QString CopySpecial = QStringLiteral("CopySpecial");
inline const QString TimingGetInfo = QStringLiteral("HVTimingGetInfo");
inline const QString DeleteTiming = QStringLiteral("HVDeleteTiming");
inline const QString AddTimingDataDisplay = QStringLiteral("HVAddTimingDataDisplay");
} // namespace MainMenuNotifications

// The product's addresses the help menu opens.
namespace MainMenuLinks {
inline const QString Website = QStringLiteral("https://horavant.org");
inline const QString SupportSite = QStringLiteral("https://support.horavant.org");
inline const QString FeedbackAddress = QStringLiteral("feedback@horavant.org");
} // namespace MainMenuLinks
