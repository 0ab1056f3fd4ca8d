// The settings of the preferences window without its widgets: what each control shows when
// the window loads, and what each control's action stores and announces. There is no OK or
// Cancel: an action writes at once into the user defaults (then synchronised) or into the
// preferences record, and posts its notifications with `sender` as object, in the order
// the tests pin. The class keeps no copy of any value. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

class PreferencesHost;

// What the controls show when the window loads.
struct PreferenceValues
{
    // Menu bar.
    int customDurationIndex = 0;     // 0 today, 1 this week, 2 this month, 3 this year
    bool showTaskDescriptionUnderTaskName = false;
    bool showTaskNameInStatusIcon = true;
    int statusIconDurationIndex = 0;
    int showSecondsTag = 0;          // one of kShowSecondsTags
    bool secondsEnabled = false;     // the seconds rule for statusIconDurationIndex
    bool simpleStatusItemDesign = false;
    bool animateStatusItem = false;
    bool statusItemStrip = false;
    // General.
    bool openMainWindowAtStart = false;
    bool timingWhenSleeping = true;
    bool allowSimultaneousTimers = false;
    int showAddNoteIndex = 0;
    QString advToggleTimerLabel;
    int idleTimeIndex = 0;
    bool includeArchivedTimes = true;
    int recentTasksIndex = 0;
    int newDayIndex = 0;
    QString deviceName, devicePlaceholder;
    QString userName, userPlaceholder;
};

class PreferenceSettings
{
public:
    // The tags of the seconds popup, in item order.
    static const QList<int>& showSecondsTags();
    // "HVIdleTime" seconds of the idle popup's items, in item order.
    static const QList<int>& idleTimes();
    static int idleSecondsForIndex(int index);   // 0 outside the items
    static int idleIndexForSeconds(qint64 seconds); // 0 for a value not among them
    static int recentTasksForIndex(int index);   // 20, 15, else 10
    static int recentTasksIndexFor(qint64 stored); // 20 → 2, 15 → 1, else 0
    static int customDurationIndexFor(qint64 stored); // 1 to 3 stand, else 0
    // The seconds popup and its label are enabled for a status-item time index of 1 or more.
    static bool secondsEnabledFor(int statusIconDurationIndex);
    // The label of the toggle-timer-and-add-note hot key: what it does is the opposite of
    // the "HVShowAddNoteToTiming" setting.
    static QString advToggleTimerLabelFor(qint64 showAddNote);
    // Titles of the new-day popup's ten items: item 0 "Midnight", items 1 to 9 the time of
    // day at that hour in the locale's short time format.
    static QStringList newDayTitles();

    PreferenceSettings(PreferencesHost& host, const void* sender);

    PreferenceValues load() const;

    // ---- Menu bar ---------------------------------------------------------------------------
    void changeCustomDuration(int index);
    void toggleShowTaskDescriptionUnderTaskName(bool on);
    void toggleShowTaskNameInStatusIcon(bool on);
    // Returns whether the seconds popup is enabled now (the stored seconds stay).
    bool changeStatusItemDuration(int index);
    void changeShowSecondsDuration(int tag);
    void toggleSimpleStatusItemDesign(bool on);
    void toggleAnimateStatusItem(bool on);
    void toggleStatusItemStrip(bool on);

    // ---- General ----------------------------------------------------------------------------
    void toggleOpenMainWindowAtStart(bool on);
    void toggleTimingWhenSleeping(bool on);
    void toggleAllowSimultaneousTimers(bool on);
    // Returns the hot-key label for the new value.
    QString toggleShowAddNoteToTiming(int index);
    void idleTimeChanged(int index);
    void toggleIncludeArchivedTimes(bool on);
    void changeNumberOfRecentTasks(int index);
    void newDayChanged(int index);
    // Trimmed; empty falls back to the system's name and removes the stored one. Renames
    // this device's origins (user: this device's and this user's) whose name differs,
    // stamping them, then saves. Returns the text the field shows.
    QString deviceNameChanged(const QString& text);
    QString userNameChanged(const QString& text);

    // The two values of the preferences record, read again (nothing is written).
    bool allowSimultaneousTimers() const;
    int newDayIndex() const;

private:
    void post(const QString& name) const;

    PreferencesHost& m_host;
    const void* m_sender;
};
