// Fixtures of the timer tests: a store with the application's model and undo manager, a
// manual clock and scheduler, temporary user defaults, counted refusal sounds, a fake
// application delegate that saves straight to the store, a fake host that records what the
// controller asks of the add-note controller and the idle-time panel, and a fake idle
// source whose answers the tests set per kind of input.
#pragma once

#include "timer/HVTimerControllerOSX.h"
#include "timer/IdleSource.h"
#include "timer/TimerAddNoteRequests.h"
#include "timer/TimerControllerHost.h"
#include "timer/TimerIdlePanel.h"
#include "timer/TimerNames.h"
#include "platform/ScopedScheduler.h"

#include "model/records/HVCDPreferences.h"
#include "model/records/HVDeviceUDID.h"
#include "model/records/HVModelGenerators.h"
#include "model/services/HVDelegate.h"
#include "model/services/HVNullDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/testing/CountingFeedback.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The moment of a UTC wall time (the tests run in UTC).
inline Date utcTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}
inline qint64 dayNumber(int year, int month, int day)
{
    return QDate(1970, 1, 1).daysTo(QDate(year, month, day));
}

class TimerTestDelegate : public HVNullDelegate
{
public:
    HVCDPreferences* cdPreferences() override { return preferences; }
    void saveContext(HVManagedObjectContext* context) override
    {
        ++saves;
        if (onSave)
            onSave();
        if (context && context->hasChanges()) {
            StoreError error;
            if (!context->save(&error))
                ++failedSaves;
        }
    }
    HVTimerControllerService* timerController() override { return timer; }
    HVManagedObjectContext* managedObjectContext() override { return mainContext; }

    HVCDPreferences* preferences = nullptr;
    HVManagedObjectContext* mainContext = nullptr;
    HVTimerControllerService* timer = nullptr;
    int saves = 0;
    int failedSaves = 0;
    std::function<void()> onSave;
};

// One request of the add-note panel.
struct AddNoteRequest
{
    HVAddNoteType type;
    HVCDTiming* timing;
    bool considerModifierKeys;
};

class RecordingAddNote : public TimerAddNoteRequests
{
public:
    void setTiming(HVCDTiming* timing) override { handedTimings.push_back(timing); }
    void openAddTimingNotePanelWithType(HVAddNoteType type, HVCDTiming* timing, bool considerModifierKeys) override
    {
        requests.push_back({type, timing, considerModifierKeys});
    }
    std::vector<int> types() const
    {
        std::vector<int> result;
        for (const AddNoteRequest& r : requests)
            result.push_back(int(r.type));
        return result;
    }

    std::vector<HVCDTiming*> handedTimings;
    std::vector<AddNoteRequest> requests;
};

class RecordingIdlePanel : public TimerIdlePanel
{
public:
    void showIdleTimePanel(Date idleSince) override { shownFor.push_back(idleSince); }
    void closeIdleTimePanel() override { ++closes; }
    std::vector<Date> shownFor;
    int closes = 0;
};

class FakeHost : public TimerControllerHost
{
public:
    bool calendarLocked() const override { return locked; }
    TimerAddNoteRequests* addNoteController() override { return withPanels ? &addNote : nullptr; }
    TimerIdlePanel* idleTimePanel() override { return withPanels ? &idlePanel : nullptr; }
    void endInPlaceEditing() override
    {
        ++editEnds;
        if (onEndEditing)
            onEndEditing();
    }

    bool locked = false;
    bool withPanels = true;
    RecordingAddNote addNote;
    RecordingIdlePanel idlePanel;
    int editEnds = 0;
    std::function<void()> onEndEditing;
};

// Answers per kind of input: the seconds since a last input moment on the clock (so the
// idle time grows as the clock moves), or a failure. Counts the queries.
class FakeIdleSource : public IdleSource
{
public:
    std::optional<double> secondsSinceLastEventType(HVInputEventType type) override
    {
        ++queries;
        queried.push_back(type);
        if (failing)
            return std::nullopt;
        const auto found = lastInput.find(type);
        const Date last = found == lastInput.end() ? anyInput : found->second;
        return Clock::shared().now().timeIntervalSinceDate(last);
    }
    std::optional<double> secondsSinceAnyInput() override
    {
        if (failing)
            return std::nullopt;
        return Clock::shared().now().timeIntervalSinceDate(anyInput);
    }
    QString name() const override { return QStringLiteral("fake idle source"); }

    // The last input of every kind not listed in lastInput.
    Date anyInput;
    std::map<HVInputEventType, Date> lastInput;
    bool failing = false;
    int queries = 0;
    std::vector<HVInputEventType> queried;
};

// Counts the "HVTimeUpdate" notifications and keeps their objects.
class TimeUpdateRecorder
{
public:
    TimeUpdateRecorder()
    {
        NotificationCenter::defaultCenter().addObserver(&m_owner, TimerNames::kTimeUpdateNotification, nullptr,
                                                        [this](const Notification& n) {
                                                            objects.push_back(n.object);
                                                            times.push_back(Clock::shared().now());
                                                        });
    }
    int count() const { return int(objects.size()); }
    std::vector<const void*> objects;
    std::vector<Date> times;

private:
    QObject m_owner;
};

class TimerFixture : public ::testing::Test
{
private:
    // First made, last gone: everything below schedules on them.
    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;

protected:
    TimerFixture()
        : m_clock(utcTime(2024, 3, 5, 12)), m_scheduler(m_clock), m_scopedClock(m_clock),
          m_scopedScheduler(m_scheduler),
          m_generators([this] { return QStringLiteral("UUID-%1").arg(++m_uuidCount); }, [] { return 0x80000000u; })
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        Feedback::setShared(&feedback);
        HVDeviceUDID::setOverrideForTesting(QStringLiteral("0123456789ab"));
        m_coordinator = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        StoreError error;
        const bool opened = m_coordinator->addStore(m_dir.filePath(QStringLiteral("store.sqlite")), {}, &error);
        EXPECT_TRUE(opened) << error.message.toStdString();
        m_context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, m_coordinator.get());
        m_context->setDelegate(&app);
        HVDelegate::setApplicationDelegate(&app);
        app.mainContext = m_context.get();
        app.preferences = HVCDPreferences::getPreferences_inContext(m_context.get());
        undo.setMainContext(m_context.get());
        m_context->setUndoManager(&undo);
    }
    ~TimerFixture() override
    {
        controller.reset();
        m_context->setUndoManager(nullptr);
        m_context.reset();
        m_coordinator.reset();
        HVDelegate::setApplicationDelegate(nullptr);
        HVDeviceUDID::setOverrideForTesting(std::nullopt);
        Feedback::setShared(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    HVManagedObjectContext* context() { return m_context.get(); }
    ManualClock& clock() { return m_clock; }
    ManualScheduler& scheduler() { return m_scheduler; }

    // Makes the controller (as the launch does) with the fake host and, unless told
    // otherwise, a fake idle source the test keeps a pointer to.
    void makeController(bool withIdleSource = true)
    {
        controller.reset();
        std::unique_ptr<FakeIdleSource> source;
        if (withIdleSource) {
            source = std::make_unique<FakeIdleSource>();
            source->anyInput = clock().now();
        }
        idle = source.get();
        controller = std::make_unique<HVTimerControllerOSX>(&app, &host, std::move(source));
        app.timer = controller.get();
    }

    // A task made as the user makes one; saved with the rest at settle().
    HVCDTask* task(const QString& name) { return HVCDTask::createCoreDataTaskWithName(name, false, context()); }
    HVCDTask* child(const QString& name, HVCDTask* parent)
    {
        return HVCDTask::createCoreDataTaskImport(name, std::nullopt, parent, 0, context());
    }
    // A running timing made directly by the model (not through the controller).
    HVCDTiming* runningTiming(HVCDTask* t) { return HVCDTiming::createRunningTimingNowForTask(t, 0, context()); }

    // Saves what the setup made, empties the undo history and the counters, and turns the
    // event loop, so that each test starts from a saved store and a clean history.
    void settle()
    {
        StoreError error;
        EXPECT_TRUE(context()->save(&error)) << error.message.toStdString();
        scheduler().runDue();
        undo.removeAllActions();
        app.saves = 0;
        feedback.reset();
    }
    void allowSeveralTimers(bool allowed) { HVCDPreferences::setAllowMultipleTimersTo(allowed, context()); }
    void setDefault(const QString& key, qint64 value) { UserDefaults::standard().setInteger(value, key); }

    QList<HVCDTiming*> running() { return HVCDTiming::getRunningTimings_inContext(context()).value_or(QList<HVCDTiming*>()); }
    static bool alive(const ManagedObject* object) { return object && object->isValid() && !object->isDeleted(); }

    CountingFeedback feedback;
    TimerTestDelegate app;
    FakeHost host;
    HVUndoManager undo{&m_scheduler};
    std::unique_ptr<HVTimerControllerOSX> controller;
    FakeIdleSource* idle = nullptr;

private:
    int m_uuidCount = 0;
    HVModelGenerators::ScopedGenerators m_generators;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<HVManagedObjectContext> m_context;
};
