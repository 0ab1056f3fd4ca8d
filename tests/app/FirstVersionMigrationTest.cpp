// The first-version migration: the decision as a table, a whole migration through the
// transfer file, and the mended failures (a failed import keeps nothing and stays pending, an
// old transfer file is never read in place of a failed write, a finished migration never runs
// again, an unreadable store is told once and the launch goes on).
#include "FirstVersionTestSupport.h"

#include "app/datafile/V1TransferFile.h"
#include "app/launch/FirstVersionMigration.h"
#include "model/store/HVUndoManager.h"

#include <QFile>

namespace {

class Migration : public AppFixture
{
public:
    Migration()
    {
        openStore();
        installFakes();
        defaults().setInteger(2, FirstVersionMigration::kFilesInOldDirectoryKey);
        defaults().setInteger(0, FirstVersionMigration::kFilesInNewDirectoryKey);
    }
    // A first-version store with A (child B with an entry) and C, four unique ids.
    void writeFirstVersionStore()
    {
        FirstVersionStore store(AppPaths::firstVersionStorePath());
        ManagedObject* a = store.task(QStringLiteral("A"), 1, 1);
        ManagedObject* b = store.task(QStringLiteral("B"), 2, 2, a);
        ManagedObject* c = store.task(QStringLiteral("C"), 3, 3);
        ManagedObject* entry = store.entry(b, 14000, 1000);
        store.uid(a, nullptr, 1, 1);
        store.uid(b, nullptr, 2, 2);
        store.uid(c, nullptr, 3, 3);
        store.uid(nullptr, entry, 4, 4);
        store.save();
    }
    FirstVersionMigration::Outcome run()
    {
        FirstVersionMigration migration(*delegate, &reader, &window);
        if (writer)
            migration.setFileWriter(writer);
        return migration.run();
    }
    QStringList taskNames()
    {
        QStringList names;
        for (const HVCDTask* task : HVCDTask::getAllTasks_inContext(context()))
            names << task->taskName();
        names.sort();
        return names;
    }
    bool pending() { return defaults().boolForKey(FirstVersionMigration::kNotMigratedKey); }

    FakeFirstVersionReader reader;
    FakeUpdatingWindow window;
    FirstVersionMigration::FileWriter writer;
};

} // namespace

TEST(FirstVersionMigrationDecision, DueByTheFolderCountsOrAnUnfinishedRunNeverAfterAFinishedOne)
{
    using In = FirstVersionMigration::DecisionInputs;
    const QList<std::tuple<const char*, In, bool>> cases = {
        {"first-version folder only", In{3, 0, false, false, 5}, true},
        {"both folders have entries", In{3, 1, false, false, 0}, false},
        {"no first-version folder", In{0, 0, false, false, 0}, false},
        {"unfinished, empty store", In{0, 1, true, false, 0}, true},
        {"unfinished, the store has tasks", In{0, 1, true, false, 1}, false},
        {"finished before", In{3, 0, false, true, 0}, false},
        {"finished before, flag left over", In{3, 0, true, true, 0}, false},
    };
    for (const auto& [label, in, due] : cases)
        EXPECT_EQ(FirstVersionMigration::isDue(in), due) << label;
}

TEST_F(Migration, NotDueDoesNothing)
{
    defaults().setInteger(0, FirstVersionMigration::kFilesInOldDirectoryKey);
    writeFirstVersionStore();
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::NotDue);
    EXPECT_EQ(reader.calls, 0);
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_FALSE(pending());
}

TEST_F(Migration, CarriesTheStoreOverThroughTheTransferFileOnceOnly)
{
    writeFirstVersionStore();
    makeTask(QStringLiteral("Existing"));
    ASSERT_EQ(run(), FirstVersionMigration::Outcome::Migrated);

    EXPECT_EQ(reader.calls, 1);
    EXPECT_EQ(V1TransferFile::storedIntegrityId(reader.lastDocument), V1TransferFile::integrityId(reader.lastDocument));
    EXPECT_EQ(taskNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("Existing")}));
    EXPECT_FALSE(context()->hasChanges()) << "saved";
    EXPECT_FALSE(delegate->undoManager()->canUndo()) << "outside the undo history";
    EXPECT_FALSE(QFile::exists(FirstVersionMigration::transferFilePath())) << "the file is deleted";
    EXPECT_FALSE(pending());
    EXPECT_TRUE(defaults().boolForKey(FirstVersionMigration::kMigratedKey));
    EXPECT_EQ(window.log, (QStringList{QStringLiteral("show ") + FirstVersionMigration::updatingMessage(),
                                       QStringLiteral("maximum 4"), QStringLiteral("determinate"),
                                       QStringLiteral("close")}));
    EXPECT_EQ(window.steps, 4) << "three tasks and one timing";
    EXPECT_TRUE(alerts.requests().isEmpty());

    // The folders still count as before: the next start does not migrate again.
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::NotDue);
    EXPECT_EQ(reader.calls, 1);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 4);
}

// A reader that stops at an error: what it inserted is discarded (what the launch changed
// before is kept), the transfer file stays, the migration stays pending, the user is told.
TEST_F(Migration, AFailedImportKeepsNothingAndStaysPending)
{
    writeFirstVersionStore();
    HVCDTask* renamed = makeTask(QStringLiteral("Before"));
    save();
    renamed->setTaskName(QStringLiteral("Renamed at launch")); // not saved yet
    reader.failAfterTasks = 2;
    ASSERT_EQ(run(), FirstVersionMigration::Outcome::ImportFailed);
    EXPECT_EQ(taskNames(), QStringList{QStringLiteral("Renamed at launch")});
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(QFile::exists(FirstVersionMigration::transferFilePath()));
    EXPECT_TRUE(pending());
    EXPECT_FALSE(defaults().boolForKey(FirstVersionMigration::kMigratedKey));
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.lastRequest().message,
              QStringLiteral("The data of the first version of Horavant could not be carried over."));
    EXPECT_TRUE(window.log.contains(QStringLiteral("close")));

    // The next start tries again, and this time the reader reads it all.
    reader.failAfterTasks = -1;
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::Migrated);
    EXPECT_EQ(taskNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("Renamed at launch")}));
}

TEST_F(Migration, WithoutAReaderTheDataWaitsUntouched)
{
    writeFirstVersionStore();
    FirstVersionMigration migration(*delegate, nullptr, &window);
    EXPECT_EQ(migration.run(), FirstVersionMigration::Outcome::NoReader);
    EXPECT_FALSE(pending());
    EXPECT_FALSE(defaults().boolForKey(FirstVersionMigration::kMigratedKey));
    EXPECT_FALSE(QFile::exists(FirstVersionMigration::transferFilePath()));
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_TRUE(alerts.requests().isEmpty());
}

// An older transfer file is never imported in place of this run's: it is removed first, and
// a failed write ends the migration.
TEST_F(Migration, AFailedWriteNeverImportsAnOlderTransferFile)
{
    writeFirstVersionStore();
    QDir().mkpath(AppPaths::transferFolder());
    QFile old(FirstVersionMigration::transferFilePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<tasks><task><name>Stale</name><uids/></task></tasks>");
    old.close();
    writer = [](const QString&, const QByteArray&) -> std::optional<QString> { return QStringLiteral("disk full"); };
    ASSERT_EQ(run(), FirstVersionMigration::Outcome::WriteFailed);
    EXPECT_EQ(reader.calls, 0);
    EXPECT_FALSE(QFile::exists(FirstVersionMigration::transferFilePath()));
    EXPECT_TRUE(taskNames().isEmpty());
    EXPECT_TRUE(pending());
    EXPECT_EQ(feedback.refusalCount(), 1);
    EXPECT_TRUE(alerts.lastRequest().informativeText.contains(QStringLiteral("disk full")));
}

TEST_F(Migration, AnOldTransferFileThatCannotBeRemovedAbortsToo)
{
    writeFirstVersionStore();
    QDir().mkpath(FirstVersionMigration::transferFilePath() + QStringLiteral("/in the way"));
    ASSERT_EQ(run(), FirstVersionMigration::Outcome::WriteFailed);
    EXPECT_EQ(reader.calls, 0);
    EXPECT_TRUE(pending());
}

// A first-version store that cannot be opened is told once; the launch goes on.
TEST_F(Migration, AnUnreadableStoreIsToldOnceAndSkipped)
{
    QDir().mkpath(AppPaths::applicationFilesDirectory());
    QFile garbage(AppPaths::firstVersionStorePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::StoreUnreadable);
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.lastRequest().message, QStringLiteral("The data of the first version of Horavant cannot be read."));
    EXPECT_TRUE(terminations.isEmpty()) << "the application goes on";
    EXPECT_FALSE(pending());
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::StoreUnreadable);
    EXPECT_EQ(alerts.requests().size(), 1) << "told once";
    EXPECT_TRUE(window.log.isEmpty());
}

TEST_F(Migration, AFolderWithoutAStoreHasNothingToMigrate)
{
    QDir().mkpath(AppPaths::applicationFilesDirectory() + QStringLiteral("/other"));
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::NothingToRead);
    EXPECT_TRUE(defaults().boolForKey(FirstVersionMigration::kMigratedKey));
    EXPECT_EQ(run(), FirstVersionMigration::Outcome::NotDue);
}
