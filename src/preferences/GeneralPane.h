// The General pane: start, sleep, simultaneous timers, the add-note panel, idle time,
// archived times, recent tasks, the new-day hour, the device and user names, and start at
// login. Each control writes the moment it changes (PreferenceSettings); start at login goes
// to `toggleStartAtLogin`, which answers what the check box shows afterwards. Main thread.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class PreferenceSettings;
struct PreferenceValues;

class GeneralPane : public QWidget
{
    Q_OBJECT
public:
    // `toggleStartAtLogin(on)` → the state to show; `addNoteLabelChanged` gets the hot-key
    // label for the new add-note choice.
    GeneralPane(PreferenceSettings& settings, std::function<bool(bool)> toggleStartAtLogin,
                std::function<void(const QString&)> addNoteLabelChanged, QWidget* parent = nullptr);

    void load(const PreferenceValues& values, bool startAtLogin);
    // The two settings of the preferences record, shown again.
    void reloadCoreDataPreferences();

    QCheckBox* openMainWindowAtStart() const { return m_openMainWindowAtStart; }
    QCheckBox* startAtLogin() const { return m_startAtLogin; }
    QCheckBox* timingWhenSleeping() const { return m_timingWhenSleeping; }
    QCheckBox* allowSimultaneousTimers() const { return m_allowSimultaneousTimers; }
    QComboBox* showAddNoteToTiming() const { return m_showAddNoteToTiming; }
    QComboBox* idleTime() const { return m_idleTime; }
    QCheckBox* includeArchivedTimes() const { return m_includeArchivedTimes; }
    QComboBox* numberOfRecentTasksPopupButton() const { return m_numberOfRecentTasks; }
    QComboBox* generalNewDay() const { return m_newDay; }
    QLineEdit* deviceName() const { return m_deviceName; }
    QLineEdit* userName() const { return m_userName; }

private:
    PreferenceSettings& m_settings;
    std::function<bool(bool)> m_toggleStartAtLogin;
    std::function<void(const QString&)> m_addNoteLabelChanged;
    QCheckBox* m_openMainWindowAtStart;
    QCheckBox* m_startAtLogin;
    QCheckBox* m_timingWhenSleeping;
    QCheckBox* m_allowSimultaneousTimers;
    QComboBox* m_showAddNoteToTiming;
    QComboBox* m_idleTime;
    QCheckBox* m_includeArchivedTimes;
    QComboBox* m_numberOfRecentTasks;
    QComboBox* m_newDay;
    QLineEdit* m_deviceName;
    QLineEdit* m_userName;
};
