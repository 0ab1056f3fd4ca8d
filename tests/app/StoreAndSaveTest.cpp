// The store stack, the save path and its error alert, and the refresh pass's switches.
#include "AppTestSupport.h"

#include "model/records/HVCDPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVUndoManager.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Runs the delegate against a real store file through start, save and refresh, and checks what
// reaches the disk, which alerts and terminations follow, and which notifications go out in what
// order. Most save tests open the store first and then install the fakes, whose counters and logs
// show what the refresh did. Work meant for the event loop waits until scheduler().runDue(), so a
// test can look at the state before and after it. readFile() gives a file's raw bytes to prove it
// was left alone; a file that cannot be opened reads as empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using StoreStackTest = AppFixture;

TEST_F(StoreStackTest, FirstStartCreatesTheFolderTheStoreAndThePreferencesBeforeAnyController)
{
    // Makes sure that the folder found later was created by openStore() and not by the fixture.
    ASSERT_FALSE(QFileInfo::exists(AppPaths::groupApplicationFilesDirectory()));
    HVManagedObjectContext* context = openStore(); // no controller installed: the refresh skips them
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(QFileInfo(AppPaths::storePath()).isFile());
    ASSERT_NE(delegate->cdPreferences(), nullptr);
    EXPECT_FALSE(context->hasChanges()) << "the new preferences row was saved at once";
    EXPECT_EQ(context->delegate(), delegate.get());
    EXPECT_EQ(HVDelegate::applicationDelegate(), delegate.get());
    EXPECT_EQ(delegate->undoManager()->levelsOfUndo(), 30u);
    // The context and the delegate have to share one undo manager, or an undo through the delegate
    // would miss the context's changes.
    EXPECT_EQ(context->undoManager(), delegate->undoManager());

    // The background connection exists from the start, on the same file.
    PersistentStoreCoordinator* background = delegate->persistentStoreCoordinatorForBackground();
    ASSERT_NE(background, nullptr);
    // Two separate coordinators on one path: background work gets its own connection but sees the
    // same database.
    EXPECT_NE(background, delegate->persistentStoreCoordinator());
    EXPECT_EQ(background->storePath(), delegate->persistentStoreCoordinator()->storePath());
    EXPECT_TRUE(terminations.isEmpty());
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(StoreStackTest, AFileWhereTheFolderBelongsEndsTheApplicationWithBothMessages)
{
    const QString folder = AppPaths::groupApplicationFilesDirectory();
    // Creates only the parent, leaving the folder's own name free for the plain file.
    QDir().mkpath(QFileInfo(folder).path());
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();

    EXPECT_FALSE(delegate->buildStoreStack());
    EXPECT_EQ(delegate->managedObjectContext(), nullptr);
    // An assertion rather than an expectation, because the checks below index both requests.
    ASSERT_EQ(alerts.requests().size(), 2);
    EXPECT_EQ(alerts.requests()[0].message,
              QStringLiteral("Expected a folder to store application data, found a file (%1).")
                  .arg(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(alerts.requests()[1].message, "Failed to initialize the store");
    EXPECT_EQ(alerts.requests()[1].informativeText, "There was an error building up the data file.");
    // Two messages, but a single termination.
    EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
    EXPECT_EQ(readFile(folder), "not a folder");
}

TEST_F(StoreStackTest, AForeignFileAtTheStorePathIsRefusedAndLeftUntouched)
{
    QDir().mkpath(AppPaths::groupApplicationFilesDirectory());
    // A real SQLite header is 16 bytes, the text followed by a zero byte. Here the 15 characters
    // are followed directly by 'x', so the file looks close but does not match; it is 215 bytes
    // long in all.
    const QByteArray foreign = QByteArray("SQLite format 3") + QByteArray(200, 'x');
    QFile file(AppPaths::storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(foreign);
    file.close();

    EXPECT_FALSE(delegate->buildStoreStack());
    EXPECT_EQ(delegate->managedObjectContext(), nullptr);
    EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
    ASSERT_FALSE(alerts.requests().isEmpty());
    EXPECT_TRUE(alerts.requests()[0].informativeText.contains(QDir::toNativeSeparators(AppPaths::storePath())));
    // Compares every byte, so a store that was recreated or repaired in place would fail here.
    EXPECT_EQ(readFile(AppPaths::storePath()), foreign);
}

using SaveTest = AppFixture;

// A failed save keeps the changes; the alert (from the event loop) says why and offers to
// go on with them unsaved, and the next save that succeeds takes them along.
TEST_F(SaveTest, AFailedSaveKeepsTheChangesUntilASaveSucceeds)
{
    openStore();
    installFakes();
    makeTask("Kept");
    save();
    ASSERT_EQ(taskNamesOnDisk(), QStringList{"Kept"});

    // Makes the next saves fail until the injection is cleared with an empty string further down.
    delegate->persistentStoreCoordinator()->setFailureInjection(QStringLiteral("afterInserts"));
    makeTask("Unsaved");
    // Drops what the first, successful save posted, so the check for no refresh sees only the
    // failing one.
    recorder.clear();
    // The counter is compared with its earlier value, so the test does not rely on where it
    // starts.
    const quint64 failedBefore = delegate->failedSaveCount();
    save();
    EXPECT_EQ(delegate->failedSaveCount(), failedBefore + 1);
    EXPECT_FALSE(delegate->saveFailure().isEmpty());
    EXPECT_TRUE(context()->hasChanges()) << "the changes stay";
    EXPECT_TRUE(alerts.requests().isEmpty()) << "the alert comes from the event loop, not inside the save";
    EXPECT_TRUE(recorder.names.isEmpty()) << "no refresh after a failed save";

    // The answer has to be queued before runDue(), which is when the alert is asked. Index 1 is
    // "Continue" in the button list checked below.
    alerts.pushAnswer(1);
    scheduler().runDue();
    ASSERT_EQ(alerts.requests().size(), 1);
    const AlertRequest alert = alerts.requests()[0];
    EXPECT_EQ(alert.title, "Horavant");
    EXPECT_EQ(alert.message, "There was a problem saving to the database.");
    EXPECT_EQ(alert.buttons, (QStringList{"Quit", "Continue"}));
    EXPECT_TRUE(alert.informativeText.startsWith("Don't worry it's not your fault! \n\n"));
    EXPECT_TRUE(alert.informativeText.contains(delegate->saveFailure()));
    EXPECT_TRUE(alert.informativeText.contains(AppDelegate::kSupportAddress));
    EXPECT_EQ(alert.detail, delegate->saveFailure()) << "the error's description is in the detail";
    EXPECT_TRUE(terminations.isEmpty()) << "Continue goes on";
    // Going on writes nothing by itself: the new task still exists only in the context.
    EXPECT_EQ(taskNamesOnDisk(), QStringList{"Kept"});

    // Saving works again: the next save takes the kept change along.
    delegate->persistentStoreCoordinator()->setFailureInjection({});
    makeTask("Later");
    save();
    EXPECT_TRUE(delegate->saveFailure().isEmpty());
    EXPECT_FALSE(context()->hasChanges());
    // "Unsaved" was made before "Later" but is listed after it, so the expected order is by name,
    // not by creation.
    EXPECT_EQ(taskNamesOnDisk(), (QStringList{"Kept", "Later", "Unsaved"}));
    EXPECT_FALSE(recorder.names.isEmpty()) << "the refresh runs again";
}

// No answer is queued, and the run ends in a termination, so the alert helper's default acts as
// the first button, "Quit".
TEST_F(SaveTest, QuitInTheSaveErrorAlertEndsTheProcessWithoutTheQuitSequence)
{
    openStore();
    installFakes();
    delegate->persistentStoreCoordinator()->setFailureInjection(QStringLiteral("beforeCommit"));
    makeTask("Lost");
    save();
    save(); // a second failure in the same turn: still one alert
    scheduler().runDue();
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(terminations, QList<int>{EXIT_FAILURE});
    EXPECT_FALSE(HVUserDefaults2::didQuitProperly()) << "no quit sequence: the next start sees a crash";
    delegate->persistentStoreCoordinator()->setFailureInjection({});
    // Neither of the two failed saves left a row behind.
    EXPECT_TRUE(taskNamesOnDisk().isEmpty());
}

// Opening the store has already saved the preferences row, so this save finds no changes. An
// untouched ChangeState shows that the analysis was skipped, not just the notifications.
TEST_F(SaveTest, ANothingToSaveRunsNeitherAnalysisNorRefresh)
{
    openStore();
    installFakes();
    save();
    EXPECT_EQ(delegate->changeState(), ChangeState());
    EXPECT_TRUE(recorder.names.isEmpty());
    EXPECT_EQ(menubar.view.runningHandovers, 0);
}

TEST_F(SaveTest, TheAnalysisAndTheRefreshFollowTheirSwitches)
{
    openStore();
    installFakes();

    // Analysis off, automatic refresh on: the pass runs on an empty state.
    makeTask("A");
    // The false switches off the analysis for this one save; the rows are still written.
    delegate->saveContext_andProcessObjects(context(), false);
    EXPECT_TRUE(recorder.names.isEmpty()) << "no flags were recorded, so the pass posts nothing";
    EXPECT_FALSE(delegate->changeState().taskAdded);

    // Automatic refresh off: saves accumulate the state, nothing is posted.
    delegate->disableAutomaticUIUpdate();
    HVCDTask* b = makeTask("B");
    save();
    // A second save with a different kind of change. Both flags must be set afterwards, which
    // would fail if each save started from a fresh state.
    b->setRounding(215);
    save();
    EXPECT_TRUE(recorder.names.isEmpty());
    EXPECT_TRUE(delegate->changeState().taskAdded);
    EXPECT_TRUE(delegate->changeState().roundingAdded);
    // The task already has its rounding, but the delegate's own flag is brought up to date only by
    // the refresh, as the check after switching it on shows.
    EXPECT_FALSE(delegate->roundingEnabled());

    // Switching it on reloads everything and consumes what accumulated.
    delegate->enableAutomaticUIUpdate();
    EXPECT_TRUE(delegate->automaticUIUpdate());
    EXPECT_TRUE(delegate->roundingEnabled());
    // Two saves piled up, yet there is just one full reload and one recalculation.
    EXPECT_EQ(panel.fullReloads, 1);
    EXPECT_EQ(menubar.view.recalculations, 1);
    EXPECT_EQ(recorder.names,
              (QStringList{AppNotifications::HVTaskNameDidChange, AppNotifications::MenuBarNeedsToReloadTotalTime,
                           AppNotifications::HVRedrawDatePicker, AppNotifications::HVRedrawDataDisplay,
                           AppNotifications::HVRearrangeTaskArrays, AppNotifications::HVRoundingModified}));
}

TEST_F(SaveTest, TheFullRefreshPostsEverythingInOrderAndCountsTheMainContextsTimers)
{
    openStore();
    installFakes();
    HVCDTask* task = makeTask("A");
    // A running timer gives the refresh something to hand to the status item; the size check below
    // expects exactly this one.
    HVCDTiming::createRunningTimingNowForTask(task, 0, context());
    save();
    // The save above may already have reached the timer and the recorder, so both are emptied to
    // leave only what the full refresh does.
    timer.calls.clear();
    recorder.clear();
    delegate->setMainWindowIsOpen(true);

    delegate->updateEntireUI_inContext(nullptr); // the undo of an import passes no context
    EXPECT_EQ(timer.calls, QStringList{"start"});
    EXPECT_EQ(considered.fetches, 1);
    EXPECT_EQ(preferences.reloads, 1);
    // One running timing although nullptr was passed: the refresh falls back to the main context.
    EXPECT_EQ(menubar.view.lastRunning.size(), 1);
    // ConsideredTasksChanged comes first because the fake posts it from inside fetch(), before
    // that call returns. The whole list is compared, so an extra, missing or reordered
    // notification fails.
    EXPECT_EQ(recorder.names,
              (QStringList{AppNotifications::ConsideredTasksChanged, AppNotifications::HVTaskNameDidChange,
                           AppNotifications::HVTimedEntriesArrayControllerRearrange,
                           AppNotifications::MenuBarNeedsToReloadTotalTime, AppNotifications::HVRedrawDatePicker,
                           AppNotifications::HVRedrawDataDisplay, AppNotifications::HVReloadTimingNotes,
                           AppNotifications::HVRearrangeTaskArrays, AppNotifications::HVTimingDeleted,
                           AppNotifications::HVRoundingModified,
                           AppNotifications::HVUpdateAddNotePanelPopupButton}));
}

TEST_F(SaveTest, TheAddNotePanelHearsOfRunningChangesOnlyWhileItShows)
{
    openStore();
    installFakes();
    HVCDTask* task = makeTask("A");
    save();
    recorder.clear();

    // The first round starts a timer while the panel reports its note window as hidden.
    HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(task, 0, context());
    save();
    EXPECT_FALSE(recorder.names.contains(AppNotifications::HVUpdateAddNotePanelPopupButton));

    panel.addNoteVisible = true;
    // Cleared again so that last() below can only come from the save that stops the timer.
    recorder.clear();
    // Moves the manual clock on a minute, so the timing stops later than it started.
    clock().advance(60);
    timing->stopThisTimingNow();
    save();
    // last() must not be called on an empty list, so the test stops here if nothing was posted.
    ASSERT_FALSE(recorder.names.isEmpty());
    EXPECT_EQ(recorder.names.last(), AppNotifications::HVUpdateAddNotePanelPopupButton);
}

// Which period the status item shows decides whether a change of totals asks it to
// recalculate.
TEST_F(SaveTest, TheStatusItemRecalculatesByItsPeriod)
{
    openStore();
    installFakes();
    HVCDTask* shown = makeTask("Shown");
    HVCDTask* other = makeTask("Other");
    makeTiming(shown, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    // "Shown" is the last used leaf, the task the status item follows.
    shown->setValue(QStringLiteral("updatedDate"), QVariant::fromValue(clock().now().addingTimeInterval(60)));
    save();

    // One case: the two settings, the change made under them, and how many recalculations the save
    // may cause.
    struct Row
    {
        qint64 period;
        bool excludeArchived;
        std::function<void()> change;
        int recalculations;
    };
    // The rows build on each other in one store, so their order matters. Archiving "Other" in the
    // third row changes a total that leaves archived tasks out, hence 1; the fourth row then adds
    // time to that archived task, hence 0. The last two rows make the same change under period 2,
    // where only the followed task "Shown" counts.
    const Row rows[] = {
        {1, false, [&] { makeTiming(shown, appTestDate(2017, 3, 3, 9), appTestDate(2017, 3, 3, 10)); }, 0},
        {7, false, [&] { makeTiming(other, appTestDate(2017, 3, 3, 9), appTestDate(2017, 3, 3, 10)); }, 1},
        {7, true, [&] { other->setIsArchived(true); }, 1},
        {7, true, [&] { makeTiming(other, appTestDate(2017, 3, 2, 9), appTestDate(2017, 3, 2, 10)); }, 0},
        {2, false, [&] { makeTiming(other, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10)); }, 0},
        {2, false, [&] { makeTiming(shown, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10)); }, 1},
    };
    for (const Row& row : rows) {
        defaults().setInteger(row.period, QStringLiteral("HVStatusIconDuration"));
        defaults().setBool(row.excludeArchived, QStringLiteral("HVExcludeArchivedTimesInMenuBar"));
        // Reset after the settings are written and before the change, so only the change and its
        // save are counted.
        menubar.view.recalculations = 0;
        row.change();
        save();
        // An expectation, so a failing row does not stop the later ones; the message names the
        // row's settings.
        EXPECT_EQ(menubar.view.recalculations, row.recalculations)
            << "period " << row.period << " exclude archived " << row.excludeArchived;
    }
}
