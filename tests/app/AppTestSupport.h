// Fixtures of the application-shell tests: a temporary data folder and user defaults, a
// manual clock and scheduler, scripted alerts, an AppDelegate on a fresh store, fakes of
// the controllers other folders own, and a recorder of the refresh notifications.
#pragma once

#include "app/delegate/AppDelegate.h"
#include "app/store/AppNotifications.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "app/interfaces/ShellServices.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/store/HVModelSchema.h"
#include "model/records/HVDeviceUDID.h"
#include "model/store/HVManagedObjectContext.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ScriptedAlerts.h"

#include "support/TestSupport.h"

#include "ShellFakes.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Turns the event loop until `done` holds or `timeoutMs` passed; whether it holds.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// The warnings (and worse) logged while `run` runs, in order, without their category.
inline QStringList capturedWarnings(const std::function<void()>& run)
{
    static QStringList* lines = nullptr;
    QStringList captured;
    lines = &captured;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                const QString& text) {
        if (lines && type != QtDebugMsg && type != QtInfoMsg)
            lines->append(text);
    });
    run();
    qInstallMessageHandler(previous);
    lines = nullptr;
    return captured;
}

inline Date appTestDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

// What a fresh connection reads from the store's file (what a restart would find): `read`'s
// list, sorted; "<unreadable>" when the file cannot be opened.
inline QStringList readOnDisk(const QString& storePath, const std::function<QStringList(HVManagedObjectContext*)>& read)
{
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    StoreOptions readingOnly;
    readingOnly.readOnly = true;
    if (!coordinator.addStore(storePath, readingOnly))
        return {QStringLiteral("<unreadable>")};
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    QStringList found = read(&context);
    found.sort();
    return found;
}

// The tasks' names and the timings' ids in the store's file.
inline QStringList taskNamesOnDisk(const QString& storePath = AppPaths::storePath())
{
    return readOnDisk(storePath, [](HVManagedObjectContext* context) {
        QStringList names;
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context))
            names << task->taskName();
        return names;
    });
}

inline QStringList timingIDsOnDisk(const QString& storePath = AppPaths::storePath())
{
    return readOnDisk(storePath, [](HVManagedObjectContext* context) {
        QStringList ids;
        for (HVCDTiming* timing : HVCDTiming::getAllTimings_inContext(context))
            ids << timing->uuid();
        return ids;
    });
}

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
// recorded instead of ending the test process. AppFixture is the harness as a test
// fixture; a fixture with a base of its own (a small tmpfs) holds the harness beside it.
class AppHarness
{
public:
    AppHarness()
        : m_clock(appTestDate(2017, 3, 5, 12)), m_scheduler(m_clock), m_scopedClock(m_clock),
          m_scopedScheduler(m_scheduler)
    {
        // Without a temporary folder (a full disk) the test must never reach the user's
        // real data folders.
        if (!m_dir.isValid())
            ADD_FAILURE() << "no temporary folder: " << m_dir.errorString().toStdString();
        AppPaths::setRootForTesting(m_dir.isValid() ? m_dir.path() : QStringLiteral("/nonexistent/horavant-test"));
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        HVDeviceUDID::setOverrideForTesting(QStringLiteral("0123456789ab"));
        Alerts::setShared(&alerts);
        Feedback::setShared(&feedback);
        ApplicationState::setShared(&appState);
        delegate = std::make_unique<AppDelegate>();
        delegate->setTerminator([this](int status) { terminations << status; });
        delegate->quitCoordinator().setEventLoopExit([this] { ++eventLoopExits; });
    }
    virtual ~AppHarness()
    {
        delegate.reset();
        ApplicationState::setShared(nullptr);
        Feedback::setShared(nullptr);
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
    // Gives `timing` a second set of its (one) day, as data from two devices once produced:
    // the damage the timing-set repair merges. Saved.
    HVCDTimingSet* makeDuplicateDaySet(HVCDTiming* timing)
    {
        HVCDTimingSet* original = timing->firstTimingSet();
        auto* duplicate = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
        duplicate->setTask(timing->task());
        duplicate->setAbsDay(original->absDay());
        duplicate->setDay(original->day());
        timing->setToMany(QStringLiteral("timingSets"), {duplicate});
        timing->setToOne(QStringLiteral("firstTimingSet"), duplicate);
        EXPECT_TRUE(context()->save());
        return duplicate;
    }
    HVManagedObjectContext* context() { return delegate->managedObjectContext(); }
    ManualClock& clock() { return m_clock; }
    ManualScheduler& scheduler() { return m_scheduler; }
    UserDefaults& defaults() { return *m_defaults; }
    QString dir() const { return m_dir.path(); }

    ScriptedAlerts alerts;
    CountingFeedback feedback;
    FakeApplicationState appState;
    std::unique_ptr<AppDelegate> delegate;
    QList<int> terminations;
    int eventLoopExits = 0;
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

class AppFixture : public ::testing::Test, public AppHarness
{
};
