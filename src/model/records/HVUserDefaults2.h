// Typed access to the user defaults that several parts of the application share, each
// with its default when the key is absent. Everything works on UserDefaults::standard();
// no defaults are registered, each getter supplies its own.
//
// A stored value of the wrong kind reads as the default too (logged once): a list, an
// object, data or a date under any key, a text where yes or no belongs (it would read as
// "off" and switch a feature off without a word). Numbers and texts are read as the store's
// typed getters read them.
#pragma once

#include "model/queries/HVModes.h"

#include "util/dates/HVDate.h"

#include <QString>

// Keys of the standard user defaults.
namespace HVDefaultsKey {
inline const QString Version = QStringLiteral("HVVersion");
inline const QString SelectionState = QStringLiteral("HVSelectionState");
inline const QString ShowTasks = QStringLiteral("HVShowTasks");
inline const QString CustomStartDate = QStringLiteral("HVCustomStartDate");
inline const QString CustomEndDate = QStringLiteral("HVCustomEndDate");
inline const QString AutoBackupEnabled = QStringLiteral("HVAutoBackupEnabled");
inline const QString AutoBackupCount = QStringLiteral("HVAutoBackupCount");
inline const QString GeneralStartDate = QStringLiteral("HVGeneralStartDate");
inline const QString GeneralEndDate = QStringLiteral("HVGeneralEndDate");
inline const QString OpenMainWindowAtStart = QStringLiteral("HVOpenMainWindowAtStart");
inline const QString TimingWhenSleeping = QStringLiteral("HVTimingWhenSleeping");
inline const QString VerticalBarChartMeasuringPeriod = QStringLiteral("HVVerticalBarChartMeasuringPeriod");
inline const QString ShowTaskNameInStatusIcon = QStringLiteral("HVShowTaskNameInStatusIcon");
inline const QString DidQuit = QStringLiteral("HVDidQuit");
inline const QString SelectedTaskInDataSelection = QStringLiteral("HVSelectedTaskInDataSelection");
inline const QString TimeIntervalDuration = QStringLiteral("HVTimeIntervalDuration");
inline const QString MenuBarSearchTerm = QStringLiteral("HVMenuBarSearchTerm");
inline const QString StatusIconShowSecondsDuration = QStringLiteral("HVStatusIconShowSecondsDuration");
inline const QString StatusIconDuration = QStringLiteral("HVStatusIconDuration");
inline const QString ExcludeArchivedTimesInMenuBar = QStringLiteral("HVExcludeArchivedTimesInMenuBar");
inline const QString MenuBarCustomDuration = QStringLiteral("HVMenuBarCustomDuration");
// Read by the data model directly.
inline const QString DeviceName = QStringLiteral("HVDeviceName");
inline const QString UserName = QStringLiteral("HVUserName");
inline const QString NumberOfRecentTasks = QStringLiteral("HVNumberOfRecentTasks");
} // namespace HVDefaultsKey

class HVUserDefaults2
{
public:
    HVUserDefaults2() = delete;

    // Day numbers of the open ends of the all-time range.
    static constexpr qint64 kAllTimeStart = HVDateRange::kAllTimeStart;
    static constexpr qint64 kAllTimeEnd = HVDateRange::kAllTimeEnd;

    static qint64 versionNumber();                 // -1
    static void setVersionNumber(qint64 value);
    static HVSelectionState selectionState();      // AllTasks (3)
    static void setSelectionState(HVSelectionState value);
    static HVShowTasks showTasks();                // Current (2)
    static void setShowTasks(HVShowTasks value);
    static qint64 customStartDate();               // 0
    static void setCustomStartDate(qint64 value);
    static qint64 customEndDate();                 // 99999999
    static void setCustomEndDate(qint64 value);
    static bool autoBackupEnabled();               // true
    static void setAutoBackupEnabled(bool value);
    // 4 when absent or not one of 2, 4, 6, 8, 16, 32.
    static qint64 autoBackupCount();
    static void setAutoBackupCount(qint64 value);  // stores any value

    static qint64 generalStartDate();              // 0
    static qint64 generalEndDate();                // 99999999
    // Keep the range ordered: moving the start past the end moves the end along, and the
    // other way round. Neither synchronizes.
    static void setGeneralStartDate(qint64 day);
    static void setGeneralEndDate(qint64 day);
    // A start after the end selects today (by the new-day hour) alone. No synchronize.
    static void setGeneralStartAndEndDate(qint64 start, qint64 andGeneralEndDate);

    static bool openMainWindowAtStart();           // false
    static void setOpenMainWindowAtStart(bool value);
    static bool timingWhenSleeping();              // true
    static void setTimingWhenSleeping(bool value);
    static QString verticalBarChartMeasuringPeriod();   // "daily"
    static void setVerticalBarChartMeasuringPeriod(const QString& value);
    static bool showTaskNameInStatusIcon();        // true
    static void setShowTaskNameInStatusIcon(bool value);
    static bool didQuitProperly();                 // false ("HVDidQuit")
    static void setDidQuitProperly(bool value);
    static QString selectedTaskInDataSelection();  // ""
    static void setSelectedTaskInDataSelection(const QString& value);

    // The time the status item shows; None (0) when absent or outside the named values.
    static HVStatusIconDuration statusIconDuration();
    static void setStatusIconDuration(HVStatusIconDuration value);

    // The period of the menu-bar panel's time column; Today (0) when absent.
    static HVPeriod menuBarCustomDuration();
    static void setMenuBarCustomDuration(HVPeriod value);

    static qint64 timeIntervalDuration();          // 2
    // 0 last day, 1 custom, 2 all time; 3 or more is a day number selected alone (mode 0).
    static void setTimeIntervalDuration(qint64 mode);

    // A null string when the key is absent (not an empty one).
    static QString menuBarSearchTerm();
    // A null string removes the key (without synchronizing).
    static void setMenuBarSearchTerm(const QString& term);

    // True when "HVShowTasks" is present: defaults of an earlier run exist.
    static bool exists();
    static bool todayIsWithinSelectedTimeInterval();
    // Repairs the stored ranges; true when a range had to be reset.
    static bool fixUserDefaults();
};
