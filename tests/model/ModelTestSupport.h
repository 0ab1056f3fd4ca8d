// Fixtures of the model tests: temporary user defaults, a manual clock and scheduler, a
// store in a temporary folder with the application's context class, and a fake
// application delegate.
#pragma once

#include "model/records/HVCDPreferences.h"
#include "platform/testing/ManualClock.h"
#include "model/tasks/HVCDTask.h"
#include "model/services/HVDelegate.h"
#include "model/records/HVDeviceUDID.h"
#include "model/services/HVNullDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/records/HVModelGenerators.h"
#include "model/store/HVModelSchema.h"
#include "platform/ScopedScheduler.h"

#include "support/TestSupport.h"

#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <vector>

class FakeDatePicker : public HVDatePickerManagerService
{
public:
    void setAllSelectedInDatePicker(bool allSelected) override { calls.push_back(allSelected); }
    std::vector<bool> calls;
};

class FakeDelegate : public HVNullDelegate
{
public:
    HVCDPreferences* cdPreferences() override { return preferences; }
    void saveContext(HVManagedObjectContext* context) override
    {
        ++saves;
        if (context && context->hasChanges()) {
            StoreError error;
            saved = context->save(&error);
        }
    }
    void updateEntireUI_inContext(HVManagedObjectContext* context) override
    {
        ++fullRefreshes;
        fullRefreshContext = context;
    }
    HVTimerControllerService* timerController() override { return timer; }
    HVDatePickerManagerService* datePickerManager() override { return withPicker ? &picker : nullptr; }
    ManagedObjectContext* managedObjectContextV1() override { return v1Context; }
    HVManagedObjectContext* managedObjectContext() override { return mainContext; }

    HVCDPreferences* preferences = nullptr;
    int saves = 0;
    bool saved = false;
    bool withPicker = true;
    FakeDatePicker picker;
    HVTimerControllerService* timer = nullptr;
    HVManagedObjectContext* mainContext = nullptr;
    int fullRefreshes = 0;
    HVManagedObjectContext* fullRefreshContext = nullptr;
    // The first-version context tests hand in.
    ManagedObjectContext* v1Context = nullptr;
};

// Installs a delegate as the application's for a scope.
class ScopedApplicationDelegate
{
public:
    explicit ScopedApplicationDelegate(HVDelegate* delegate) { HVDelegate::setApplicationDelegate(delegate); }
    ~ScopedApplicationDelegate() { HVDelegate::setApplicationDelegate(nullptr); }
};

// The day number of a calendar date (UTC, as the tests run).
inline qint64 dayNumber(int year, int month, int day) { return QDate(1970, 1, 1).daysTo(QDate(year, month, day)); }
inline Date utcDate(int year, int month, int day, int hour = 12, int minute = 0)
{
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()));
}

class DefaultsFixture : public ::testing::Test
{
protected:
    DefaultsFixture()
        : m_clock(utcDate(2017, 3, 5, 12)), m_scheduler(m_clock), m_scopedClock(m_clock),
          m_scopedScheduler(m_scheduler)
    {
        m_defaultsPath = m_dir.filePath(QStringLiteral("defaults.json"));
        m_defaults = std::make_unique<UserDefaults>(m_defaultsPath);
        UserDefaults::setStandard(m_defaults.get());
    }
    ~DefaultsFixture() override { UserDefaults::setStandard(nullptr); }

    UserDefaults& defaults() { return *m_defaults; }
    // Whether `key` reached the file (a second reader sees it): the store was synchronized.
    bool onDisk(const QString& key) const { return UserDefaults(m_defaultsPath).hasKey(key); }
    ManualClock& clock() { return m_clock; }
    ManualScheduler& scheduler() { return m_scheduler; }
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;
    QString m_defaultsPath;
    std::unique_ptr<UserDefaults> m_defaults;
};

// A store with the application's model, its main context with a fake delegate, and
// repeatable identities: uuids "UUID-1", "UUID-2", ... and a fixed device id.
class StoreFixture : public DefaultsFixture
{
protected:
    StoreFixture()
        : m_generators([this] { return QStringLiteral("UUID-%1").arg(++m_uuidCount); },
                       [this] { return m_random[m_randomCount++ % m_random.size()]; })
    {
        HVDeviceUDID::setOverrideForTesting(QStringLiteral("0123456789ab"));
        m_coordinator = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        StoreError error;
        const bool opened = m_coordinator->addStore(tempPath(QStringLiteral("store.sqlite")), {}, &error);
        EXPECT_TRUE(opened) << error.message.toStdString();
        m_context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, m_coordinator.get());
        m_context->setDelegate(&delegate);
    }
    ~StoreFixture() override
    {
        m_context.reset();
        m_coordinator.reset();
        HVDeviceUDID::setOverrideForTesting(std::nullopt);
    }

    HVManagedObjectContext* context() { return m_context.get(); }
    // A second context on the same store, as another connection sees it after a save.
    std::unique_ptr<HVManagedObjectContext> freshContext()
    {
        return std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, m_coordinator.get());
    }
    // Runs `statements` on the saved store through a connection of its own, as damage a
    // test writes where no context would write it.
    void writeToTheStore(const QString& statements)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(tempPath(QStringLiteral("store.sqlite"))).constData(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << statements.toStdString() << ": " << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
    // The store's table of `entity`.
    static QString tableOf(const QString& entity) { return HVModelSchema::model().entity(entity)->tableName(); }
    void setRandomValues(std::vector<quint32> values)
    {
        m_random = std::move(values);
        m_randomCount = 0;
    }

    // A task made as the user makes one (at the top of the display order).
    HVCDTask* task(const QString& name) { return HVCDTask::createCoreDataTaskWithName(name, false, context()); }
    HVCDTask* child(const QString& name, HVCDTask* parent)
    {
        return HVCDTask::createCoreDataTaskImport(name, std::nullopt, parent, 0, context());
    }
    // Task names along the display-order chain, from the head.
    QStringList chainNames()
    {
        QStringList names;
        int guard = 0;
        for (HVCDTask* t = HVCDTask::getTopTask_inContext(context()); t && guard < 1000; t = t->nextTask(), ++guard)
            names.append(t->taskName());
        return names;
    }
    static QStringList names(const QList<HVCDTask*>& tasks)
    {
        QStringList result;
        for (const HVCDTask* t : tasks)
            result.append(t->taskName());
        return result;
    }
    static QStringList sortedNames(const QList<HVCDTask*>& tasks)
    {
        QStringList result = names(tasks);
        result.sort();
        return result;
    }

    FakeDelegate delegate;

private:
    int m_uuidCount = 0;
    std::vector<quint32> m_random{0x80000000u, 0x40000000u, 0u};
    size_t m_randomCount = 0;
    HVModelGenerators::ScopedGenerators m_generators;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<HVManagedObjectContext> m_context;
};
