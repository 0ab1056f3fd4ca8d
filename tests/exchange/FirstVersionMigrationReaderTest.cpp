// A pending first-version migration completes through the import's version-1 reader: the
// first-version store goes through its transfer file into the store, tasks under their
// parents with their timings and rebuilt uuids, outside the undo history.
#include "ExchangeTestSupport.h"

#include "../app/FirstVersionTestSupport.h"

#include "app/launch/FirstVersionMigration.h"
#include "exchange/import/FirstVersionXmlImporter.h"
#include "model/store/HVUndoManager.h"

TEST_F(ExchangeFixture, APendingFirstVersionMigrationCompletesThroughTheVersionOneReader)
{
    installFakes();
    // Two files counted in the old directory and none in the new one make the migration pending
    // for this test.
    defaults().setInteger(2, FirstVersionMigration::kFilesInOldDirectoryKey);
    defaults().setInteger(0, FirstVersionMigration::kFilesInNewDirectoryKey);
    {
        // The inner block ends the store object's life after save(), before the migration turns to
        // the same path.
        FirstVersionStore store(AppPaths::firstVersionStorePath());
        ManagedObject* a = store.task(QStringLiteral("A"), 1, 1);
        ManagedObject* b = store.task(QStringLiteral("B"), 2, 2, a);
        // This task gets no uid() call below, so there are no ids to rebuild a uuid from. It still
        // counts as a step of the window, but no task is made of it.
        store.task(QStringLiteral("Without ids"), 3, 3);
        ManagedObject* entry = store.entry(b, 14000, 1000);
        // The pair of ids becomes the rebuilt uuid: 1 and 1 on a task give "t1/1", 4 and 4 on a
        // timing give "g4/4".
        store.uid(a, nullptr, 1, 1);
        store.uid(b, nullptr, 2, 2);
        store.uid(nullptr, entry, 4, 4);
        store.save();
    }
    FirstVersionXmlImporter reader;
    FakeUpdatingWindow window;
    FirstVersionMigration migration(*delegate, &reader, &window);
    ASSERT_EQ(migration.run(), FirstVersionMigration::Outcome::Migrated);

    HVCDTask* a = HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("t1/1"), context());
    HVCDTask* b = HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("t2/2"), context());
    // Stops on a missing task, since the lines below dereference both pointers.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->taskName(), QStringLiteral("A"));
    EXPECT_EQ(b->parentTask(), a);
    ASSERT_EQ(b->timings().size(), 1);
    EXPECT_EQ(b->timings().first()->uuid(), QStringLiteral("g4/4"));
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 2) << "a first-version task without ids is not made";
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_FALSE(delegate->undoManager()->canUndo());
    EXPECT_EQ(window.steps, 4) << "three tasks and one timing";
}
