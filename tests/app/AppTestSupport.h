// Fixtures of the application-shell tests: a temporary data folder and user defaults, a
// manual clock and scheduler, scripted alerts, an AppDelegate on a fresh store, fakes of
// the controllers other folders own, and a recorder of the refresh notifications.
#pragma once

#include "app/AppDelegate.h"
#include "app/AppNotifications.h"
#include "app/ShellServices.h"
#include "model/HVCDTask.h"
#include "model/HVCDTiming.h"
#include "model/HVDeviceUDID.h"
#include "model/HVManagedObjectContext.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/ScriptedAlerts.h"

#include "support/TestSupport.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

inline Date appTestDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

class FakeStatusItemView : public StatusItemViewInterface
{
public:
    void setSecondsOfLastStopXMinutesAgo(double) override {}
    void updateTime() override {}
    void handleRunningTimingsChanged(const QList<HVCDTiming*>& timings) override
    {
        ++runningHandovers;
        lastRunning = timings;
    }
    void recalculateTime() override { ++recalculations; }
    int runningHandovers = 0;
    int recalculations = 0;
    QList<HVCDTiming*> lastRunning;
};

class FakeMenubarController : public MenubarControllerInterface
{
public:
    StatusItemViewInterface* statusItemView() override { return &view; }
    FakeStatusItemView view;
};

class FakePanel : public PanelControllerInterface
{
public:
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks) override { runningChanges.append(tasks); }
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const override { return rows; }
    void reloadTaskRows(const QList<int>& r) override { reloadedRows.append(r); }
    void reloadAllTaskRows() override { ++fullReloads; }
    bool addNotePanelIsVisible() const override { return addNoteVisible; }

    QList<QPair<int, HVCDTask*>> rows;
    QList<QSet<HVCDTask*>> runningChanges;
    QList<QList<int>> reloadedRows;
    int fullReloads = 0;
    bool addNoteVisible = false;
};

class FakeTimer : public TimerControllerInterface
{
public:
    bool stopTimings(const QList<HVCDTiming*>&, bool) override { return false; }
    void startTimer() override { calls << QStringLiteral("start"); }
    void stopTimer() override { calls << QStringLiteral("stop"); }
    QStringList calls;
};

class FakePreferences : public PreferencesControllerInterface
{
public:
    void reloadCoreDataPreferences() override { ++reloads; }
    int reloads = 0;
};

class FakeConsideredTasks : public QObject, public ConsideredTasksInterface
{
public:
    QList<HVCDTask*> array() const override { return tasks; }
    void removeTask(HVCDTask* task) override { tasks.removeAll(task); }
    bool fetch() override
    {
        ++fetches;
        if (fetchResult)
            NotificationCenter::defaultCenter().post(AppNotifications::ConsideredTasksChanged, this);
        return fetchResult;
    }
    QObject* notificationObject() override { return this; }
    QList<HVCDTask*> tasks;
    int fetches = 0;
    bool fetchResult = false;
};

// Records, in order, the names of the refresh notifications posted while it lives.
class NotificationRecorder : public QObject
{
public:
    NotificationRecorder()
    {
        NotificationCenter::defaultCenter().addObserver(this, QString(), nullptr, [this](const Notification& n) {
            if (kNames.contains(n.name))
                names << n.name;
        });
    }
    QStringList names;
    void clear() { names.clear(); }

private:
    const QStringList kNames{AppNotifications::ConsideredTasksChanged,
                             AppNotifications::HVTaskNameDidChange,
                             AppNotifications::MenuBarNeedsToReloadTotalTime,
                             AppNotifications::HVRedrawDatePicker,
                             AppNotifications::HVRedrawDataDisplay,
                             AppNotifications::HVTaskColorChangedNotification,
                             AppNotifications::HVReloadTimingNotes,
                             AppNotifications::HVRearrangeTaskArrays,
                             AppNotifications::HVTimingDeleted,
                             AppNotifications::HVRoundingModified,
                             AppNotifications::HVUpdateAddNotePanelPopupButton,
                             AppNotifications::HVTimedEntriesArrayControllerRearrange};
};

// A temporary home for everything the application writes, "now" pinned to
// 5 March 2017 12:00 UTC, scripted alerts, and an AppDelegate whose termination is
// recorded instead of ending the test process.
class AppFixture : public ::testing::Test
{
public:
    AppFixture()
        : m_clock(appTestDate(2017, 3, 5, 12)), m_scheduler(m_clock), m_scopedClock(m_clock),
          m_scopedScheduler(m_scheduler)
    {
        AppPaths::setRootForTesting(m_dir.path());
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        HVDeviceUDID::setOverrideForTesting(QStringLiteral("0123456789ab"));
        Alerts::setShared(&alerts);
        delegate = std::make_unique<AppDelegate>();
        delegate->setTerminator([this](int status) { terminations << status; });
    }
    ~AppFixture() override
    {
        delegate.reset();
        Alerts::setShared(nullptr);
        HVDeviceUDID::setOverrideForTesting(std::nullopt);
        UserDefaults::setStandard(nullptr);
        AppPaths::setRootForTesting(QString());
    }

    // Builds the stack and loads the preferences (the launch's store step).
    HVManagedObjectContext* openStore()
    {
        EXPECT_TRUE(delegate->buildStoreStack());
        delegate->loadPreferences();
        return delegate->managedObjectContext();
    }
    void installFakes()
    {
        delegate->setMenubarController(&menubar);
        delegate->setPanelController(&panel);
        delegate->setTimerController(&timer);
        delegate->setPreferenceController(&preferences);
        delegate->setConsideredTasks(&considered);
    }
    HVCDTask* makeTask(const QString& name, HVCDTask* parent = nullptr)
    {
        HVCDTask* task = HVCDTask::createCoreDataTaskWithName(name, false, context());
        if (parent)
            task->makeChildOfTask(parent);
        return task;
    }
    HVCDTiming* makeTiming(HVCDTask* task, Date start, Date end, const QString& note = QString())
    {
        return HVCDTiming::createCoreDataTimingWithStartDate(start, end, task, note, 0, QString(), context());
    }
    void save() { delegate->saveContext(context()); }
    HVManagedObjectContext* context() { return delegate->managedObjectContext(); }
    ManualClock& clock() { return m_clock; }
    ManualScheduler& scheduler() { return m_scheduler; }
    UserDefaults& defaults() { return *m_defaults; }
    QString dir() const { return m_dir.path(); }

    ScriptedAlerts alerts;
    std::unique_ptr<AppDelegate> delegate;
    QList<int> terminations;
    FakeMenubarController menubar;
    FakePanel panel;
    FakeTimer timer;
    FakePreferences preferences;
    FakeConsideredTasks considered;
    NotificationRecorder recorder;

private:
    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;
    std::unique_ptr<UserDefaults> m_defaults;
};
