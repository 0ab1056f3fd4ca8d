// A failed fetch is not an absence: where the model makes a record because a read found
// none, a read error of that record's rows leaves the store without a second record.
#include "ModelTestSupport.h"
#include "StoreDamage.h"

#include "model/records/HVCDExportPreferences.h"
#include "model/records/HVCDOrigin.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/objectgraph/ManagedObjectModel.h"

#include <QFile>

#include <functional>

namespace {

// Only records of the given entity count. In the day sets case the call does insert a timing, and
// the count for the timing set entity must still be 0.
qsizetype insertedOf(ManagedObjectContext* context, const QString& entity)
{
    qsizetype n = 0;
    for (ManagedObject* o : context->insertedObjects())
        if (o->entity()->name() == entity)
            ++n;
    return n;
}

} // namespace

// Keeps a second store and context beside the ones of the base fixture, so one test can go through
// several damaged stores. The coordinator is declared before the context that was given its
// address, so the context is also destroyed first.
class StoreReadErrorsTest : public StoreFixture
{
protected:
    // A store with every record the model makes on demand, closed, with `entity`'s table
    // damaged, then opened again with a read-error handler.
    void openDamagedStore(const QString& entity)
    {
        // On the second and later calls the earlier context is still open on its coordinator, so
        // the context has to go first. Clearing the reported errors makes the first one left at
        // the end belong to the current case.
        damagedContext.reset();
        damagedStore.reset();
        reported.clear();
        // The counter gives each call its own file, damaged-1.sqlite, then damaged-2.sqlite, so
        // damage done for one case is not met by the next.
        const QString path = tempPath(QStringLiteral("damaged-%1.sqlite").arg(++stores));
        {
            // The inner block ends the context and then the coordinator. The damage is written
            // straight into the file, which must be closed by then.
            PersistentStoreCoordinator coordinator(&HVModelSchema::model());
            ASSERT_TRUE(coordinator.addStore(path));
            HVManagedObjectContext c(ConcurrencyType::MainQueue, &coordinator);
            c.setDelegate(&delegate);
            ASSERT_NE(HVCDPreferences::getPreferences_inContext(&c), nullptr);
            ASSERT_NE(HVCDExportPreferences::getPreferences_inContext(&c), nullptr);
            HVCDTask* task = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Work"), false, &c);
            ASSERT_NE(HVCDTiming::createCoreDataTimingWithStartDate(utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 10),
                                                                    task, QString(), 0, QString(), &c),
                      nullptr);
            // The records have to be in the file before it is damaged. Only then does a null
            // result later mean a failed read and not a record that was never there.
            ASSERT_TRUE(c.save());
        }
        damageTable(path, entity);
        damagedStore = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        // The handler is set before the file is added, so read errors are collected from the
        // opening on.
        damagedStore->setReadErrorHandler([this](const StoreError& e) { reported.push_back(e); });
        ASSERT_TRUE(damagedStore->addStore(path));
        damagedContext = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, damagedStore.get());
        damagedContext->setDelegate(&delegate);
        // The checks after a case must see only the saves which that case caused.
        delegate.saves = 0;
    }
    void TearDown() override
    {
        damagedContext.reset();
        damagedStore.reset();
    }

    std::unique_ptr<PersistentStoreCoordinator> damagedStore;
    std::unique_ptr<HVManagedObjectContext> damagedContext;
    std::vector<StoreError> reported;
    int stores = 0;
};

TEST_F(StoreReadErrorsTest, AFailedFetchMakesNoSecondRecordAndIsReported)
{
    struct Case
    {
        const char* what;
        QString entity;
        std::function<void(HVManagedObjectContext*)> act;
    };
    // Each row names the entity whose table is damaged and the call that needs it. A written
    // preference returns nothing to test, so that row rests on the common checks in the loop.
    const std::vector<Case> cases = {
        {"the preferences record", HVEntity::Preferences,
         [](HVManagedObjectContext* c) { EXPECT_EQ(HVCDPreferences::getPreferences_inContext(c), nullptr); }},
        {"a preference written", HVEntity::Preferences,
         [](HVManagedObjectContext* c) { HVCDPreferences::setNewDayTo(5, c); }},
        {"the export preferences record", HVEntity::ExportPreferences,
         [](HVManagedObjectContext* c) { EXPECT_EQ(HVCDExportPreferences::getPreferences_inContext(c), nullptr); }},
        {"this device's origin", HVEntity::Origin,
         [](HVManagedObjectContext* c) {
             EXPECT_EQ(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, c), nullptr);
         }},
        {"an origin named by an import", HVEntity::Origin,
         [](HVManagedObjectContext* c) {
             EXPECT_EQ(HVCDOrigin::createCoreDataOriginIfNecessaryWithDevice(
                           QStringLiteral("Desk"), std::nullopt, QStringLiteral("0123456789ab"), QStringLiteral("me"),
                           std::nullopt, 501, 0, c),
                       nullptr);
         }},
        {"the day sets of a new timing", HVEntity::TimingSet,
         [](HVManagedObjectContext* c) {
             // The task table is whole in this case, so the task can be fetched and the failure is
             // met only when the day sets are looked up.
             const QList<HVCDTask*> tasks = HVCDTask::getAllTasks_inContext(c);
             ASSERT_EQ(tasks.size(), 1);
             HVCDTiming* timing = HVCDTiming::createCoreDataTimingWithStartDate(
                 utcDate(2017, 3, 4, 11), utcDate(2017, 3, 4, 12), tasks.first(), QString(), 0, QString(), c);
             // The timing itself is still made. It just stays without a day set, since making one
             // could double a set that is in the store but cannot be read.
             ASSERT_NE(timing, nullptr);
             EXPECT_TRUE(timing->timingSets().isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openDamagedStore(c.entity);
        c.act(damagedContext.get());
        // Pending changes are worked off before the count, so a record inserted during that step
        // would be noticed too.
        damagedContext->processPendingChanges();
        EXPECT_EQ(insertedOf(damagedContext.get(), c.entity), 0);
        EXPECT_EQ(delegate.saves, 0);
        // An assertion and not an expectation, because front() on an empty vector is undefined.
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.front().code, StoreErrorCode::ReadFailed);
        EXPECT_TRUE(damagedContext->lastReadError(c.entity).isError());
    }
}

TEST_F(StoreReadErrorsTest, ARecordThatIsReallyMissingIsStillMade)
{
    // The same calls on a store that reads: what is missing is made, as always.
    EXPECT_NE(HVCDPreferences::getPreferences_inContext(context()), nullptr);
    EXPECT_NE(HVCDExportPreferences::getPreferences_inContext(context()), nullptr);
    EXPECT_NE(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context()), nullptr);
    // Finding no record is a successful read and must not be kept as an error.
    EXPECT_EQ(context()->lastReadError().code, StoreErrorCode::None);
}
