// Read errors of the store reach the shell through one place: one alert with the file's
// path and SQLite's message, nothing saved until the user has seen it; the check of the
// file on a worker; a journal of another store set aside at opening.
#include "AppTestSupport.h"
#include "../model/StoreDamage.h"

#include "app/launch/LaunchSequence.h"
#include "app/store/StoreReadGuard.h"
#include "model/store/HVModelSchema.h"
#include "platform/objectgraph/ManagedObjectModel.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Every test runs an AppDelegate against a store file on disk and swaps the delegate in mid-test:
// write a good store, drop the delegate, alter the files, then open them with a new one.
class StoreReadGuardTest : public AppFixture
{
protected:
    // A store with a task and a timing whose timings table is damaged, opened by a new
    // delegate (the launch's store step: the tasks and the preferences read fine).
    void openDamagedStore()
    {
        openStore();
        HVCDTask* task = makeTask(QStringLiteral("Kept"));
        makeTiming(task, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
        save();
        ASSERT_EQ(taskNamesOnDisk(), QStringList{"Kept"});
        // The first delegate has to let go of the file before its table is damaged, and the
        // damaged file is then opened by a new one.
        reopen();
        damageTable(AppPaths::storePath(), HVEntity::Timing);
        openStore();
        installFakes();
        // Opening leaves the timings table alone, so an alert seen later comes from what the test
        // does next.
        ASSERT_TRUE(alerts.requests().isEmpty());
    }
    // Swaps the delegate without opening anything; the caller runs openStore() next. The
    // terminator and the event loop exit are set again because they belong to the delegate, and
    // they record a quit instead of ending the test process.
    void reopen()
    {
        // Without this reset the new delegate would be built while the old one still existed, as
        // the assignment destroys the old one last.
        delegate.reset();
        delegate = std::make_unique<AppDelegate>();
        delegate->setTerminator([this](int status) { terminations << status; });
        delegate->quitCoordinator().setEventLoopExit([this] { ++eventLoopExits; });
    }
    void readTimings()
    {
        StoreError error;
        context()->executeFetchRequest(FetchRequest(HVEntity::Timing), &error);
        EXPECT_EQ(error.code, StoreErrorCode::ReadFailed);
    }
};

TEST_F(StoreReadGuardTest, ADamagedPageShowsOneAlertAndNothingIsSavedUntilTheUserHasSeenIt)
{
    openDamagedStore();
    readTimings();
    readTimings();
    EXPECT_TRUE(delegate->storeReadGuard().savesHeld());
    EXPECT_TRUE(alerts.requests().isEmpty()) << "the alert comes from the event loop, not inside the read";

    makeTask(QStringLiteral("Held"));
    save();
    EXPECT_TRUE(context()->hasChanges()) << "held, not dropped";
    EXPECT_EQ(taskNamesOnDisk(), QStringList{"Kept"});

    // The answer is queued first because the alert is asked inside runDue(). It is an index into
    // the buttons, so 1 is Continue and 0 is Quit.
    alerts.pushAnswer(1); // Continue
    scheduler().runDue();
    ASSERT_EQ(alerts.requests().size(), 1);
    const AlertRequest alert = alerts.requests()[0];
    EXPECT_EQ(alert.title, "Horavant");
    EXPECT_EQ(alert.message, "There was a problem reading the database.");
    EXPECT_EQ(alert.buttons, (QStringList{"Quit", "Continue"}));
    EXPECT_TRUE(alert.informativeText.startsWith("Don't worry it's not your fault! \n\n"));
    EXPECT_TRUE(alert.detail.contains(QDir::toNativeSeparators(AppPaths::storePath())));
    EXPECT_TRUE(alert.detail.contains("malformed")) << alert.detail.toStdString();
    EXPECT_TRUE(terminations.isEmpty());

    // Seen: what was held is saved, and saving goes on.
    EXPECT_FALSE(delegate->storeReadGuard().savesHeld());
    // The test calls no save() after the answer, so Continue itself must have written the held
    // task.
    EXPECT_EQ(taskNamesOnDisk(), (QStringList{"Held", "Kept"}));
    readTimings();
    scheduler().runDue();
    EXPECT_EQ(alerts.requests().size(), 1) << "shown once";
}

TEST_F(StoreReadGuardTest, QuitEndsTheProcessWithoutSaving)
{
    openDamagedStore();
    readTimings();
    makeTask(QStringLiteral("Never"));
    save();
    alerts.pushAnswer(0); // Quit
    scheduler().runDue();
    EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
    // The hold outlasts the answer, so the unsaved task cannot reach the disk while the process
    // ends.
    EXPECT_TRUE(delegate->storeReadGuard().savesHeld());
    EXPECT_EQ(taskNamesOnDisk(), QStringList{"Kept"});
}

TEST_F(StoreReadGuardTest, TheCheckOfTheFileReportsDamageTheSameWay)
{
    openStore();
    delegate->checkStoreInBackground();
    delegate->storeReadGuard().waitForFileCheck();
    // The worker being done is not enough: its result may still be on the way through the event
    // loop and the scheduler, so both run before the lack of an alert counts.
    QCoreApplication::processEvents();
    scheduler().runDue();
    EXPECT_TRUE(alerts.requests().isEmpty()) << "a whole file passes";

    openDamagedStore();
    delegate->checkStoreInBackground();
    delegate->storeReadGuard().waitForFileCheck();
    // Nothing has read the timings here, so the hold comes from the check alone, and it is in
    // force before the alert is shown.
    EXPECT_TRUE(delegate->storeReadGuard().savesHeld());
    ASSERT_TRUE(pumpUntil([&] {
        scheduler().runDue();
        return !alerts.requests().isEmpty();
    }));
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.requests()[0].message, "There was a problem reading the database.");
    EXPECT_TRUE(alerts.requests()[0].detail.contains(QDir::toNativeSeparators(AppPaths::storePath())));
}

TEST_F(StoreReadGuardTest, AJournalOfAnotherStoreIsSetAsideAndTheUserIsTold)
{
    openStore();
    makeTask(QStringLiteral("Ours"));
    save();
    reopen(); // closed: everything in the main file
    const QString otherPath = QDir(dir()).filePath(QStringLiteral("other.sqlite"));
    PersistentStoreCoordinator other(&HVModelSchema::model());
    ASSERT_TRUE(other.addStore(otherPath));
    {
        HVManagedObjectContext c(ConcurrencyType::MainQueue, &other);
        HVCDTask::createCoreDataTaskWithName(QStringLiteral("Theirs"), false, &c);
        ASSERT_TRUE(c.save());
    }
    // `other` must still be open here, since SQLite normally deletes the journal when the last
    // connection closes. QFile::copy() does not overwrite, so this also needs our own store to
    // have left no journal behind.
    ASSERT_TRUE(QFile::copy(otherPath + "-wal", AppPaths::storePath() + "-wal"));

    openStore();
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.requests()[0].message,
              "A journal beside the data file belonged to another data file and was set aside.");
    EXPECT_TRUE(alerts.requests()[0].informativeText.contains(AppPaths::storePath() + "-wal.set-aside-"));
    EXPECT_TRUE(terminations.isEmpty());
    QStringList names;
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context()))
        names << task->taskName();
    EXPECT_EQ(names, QStringList{"Ours"});
}

TEST_F(StoreReadGuardTest, TheLaunchChecksTheStoreFileOnAWorkerOnceTheFirstWindowIsUp)
{
    openStore();
    HVCDTask* task = makeTask(QStringLiteral("Work"));
    makeTiming(task, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    save();
    reopen();
    // An index nothing reads at launch: only the check of the whole file finds it.
    damageRootPage(AppPaths::storePath(), "ZHVCDTiming_uuid");
    FakeViews views;
    delegate->setViewFactories(views.factories());
    LaunchServices services;
    services.bundleVersion = 1600;
    ASSERT_TRUE(LaunchSequence(*delegate, services).run());
    // Waits until the repair pass has ended, so the two checks after it show that neither launch
    // nor repair met the damaged index.
    ASSERT_TRUE(pumpUntil([this] {
        scheduler().runDue();
        return delegate->repairPass() && !delegate->repairPass()->isRunning();
    }));
    scheduler().runDue();
    EXPECT_TRUE(alerts.requests().isEmpty());
    EXPECT_FALSE(delegate->storeReadGuard().savesHeld());

    clock().advance(2.0);
    // The hold was off until the clock moved on by two seconds; from here the result of the file
    // check is expected.
    delegate->storeReadGuard().waitForFileCheck();
    EXPECT_TRUE(delegate->storeReadGuard().savesHeld());
    ASSERT_TRUE(pumpUntil([this] {
        scheduler().runDue();
        return !alerts.requests().isEmpty();
    }));
    EXPECT_EQ(alerts.requests().back().message, "There was a problem reading the database.");
    EXPECT_TRUE(alerts.requests().back().detail.contains(QDir::toNativeSeparators(AppPaths::storePath())));
}
