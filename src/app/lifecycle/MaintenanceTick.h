// The maintenance tick: every 1958 seconds, from 1958 seconds after the launch until the
// process ends, it splits timers that ran longer than 96 hours, saves the main context,
// and, while the application is not the active one, empties the undo history, runs the
// data repairs on the main context and saves them; then it writes the user defaults to
// disk and makes the daily automatic backup.
//
// Qt's timers also fire inside modal dialogs and open menus (nested event loops), where
// the original's tick waited: a tick that falls due while a modal dialog or a popup is up
// waits, and runs once, as soon as none is (checked every second meanwhile).
//
// Calls go through Scheduler::shared() (the manual scheduler in tests), targeted at this
// object; the destructor cancels them. Main thread only.
#pragma once

#include <functional>

class AppDelegate;

class MaintenanceTick
{
public:
    static constexpr double kInterval = 1958.0;
    // How often a deferred tick looks whether the modal dialog or popup has gone.
    static constexpr double kDeferredCheckInterval = 1.0;

    // The automatic backup (`force` false: at most one a day, old ones rotated).
    using Backup = std::function<void(bool force)>;

    explicit MaintenanceTick(AppDelegate& delegate);
    ~MaintenanceTick();
    MaintenanceTick(const MaintenanceTick&) = delete;
    MaintenanceTick& operator=(const MaintenanceTick&) = delete;

    // Schedules the repeating tick (once; later calls change nothing).
    void start();
    // Another interval than kInterval, set before start() (a test run of the program).
    void setInterval(double seconds) { m_interval = seconds; }
    bool isScheduled() const;
    // The backup the tick calls; empty: there is no backup yet (the tick says so in the log
    // once).
    void setBackup(Backup backup) { m_backup = std::move(backup); }

    // A firing of the timer: runs the tick now, or defers it while a modal dialog or a
    // popup is shown.
    void fire();
    // The tick itself.
    void reloadCloudData();

    bool isDeferred() const { return m_deferred; }
    int ticksRun() const { return m_ticksRun; }

private:
    void checkDeferred();

    AppDelegate& m_delegate;
    Backup m_backup;
    double m_interval = kInterval;
    bool m_started = false;
    bool m_deferred = false;
    bool m_reportedNoBackup = false;
    int m_ticksRun = 0;
};
