// The maintenance tick on the manual clock: the active and inactive paths, the backup call,
// the overtime split, and the wait while a modal dialog or a popup is up.
#include "AppTestSupport.h"

#include "app/delegate/TimerControllerAdapter.h"
#include "app/lifecycle/MaintenanceTick.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"

#include <QDialog>
#include <QMenu>


// Drives the maintenance tick on a manual clock and checks what a run leaves in the store, the
// undo history, the backup calls and the notifications. The constructor stores one task with one
// timing and puts recorders around the tick. A test then sets the application state, starts the
// tick, runs what is due at once and advances the clock by whole intervals; the overtime test
// calls the tick's work directly instead. The state has to be set before the clock moves, because
// the tick runs inside the advance.
class MaintenanceTickTest : public AppFixture
{
protected:
    MaintenanceTickTest()
    {
        openStore();
        installFakes();
        real = std::make_unique<TimerControllerAdapter>(
            std::make_unique<HVTimerControllerOSX>(delegate.get(), delegate.get(), nullptr));
        // The recorder stays in front, so timer.calls still fills, while the real controller does
        // the work; the overtime test needs timings that are really cut.
        timer.forward = real.get();
        // Keeps the force flag of each call, so a list of exactly one false means one backup, not
        // forced.
        tick().setBackup([this](bool force) { backups << force; });
        task = makeTask(QStringLiteral("A"));
        timing = makeTiming(task, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
        // Leaves no unsaved changes behind, so the later hasChanges checks speak only of what the
        // test and the tick did.
        save();
    }
    // Runs before the member real is destroyed, while the inherited timer lives on and would
    // otherwise keep a dangling pointer.
    ~MaintenanceTickTest() override { timer.forward = nullptr; }

    MaintenanceTick& tick() { return delegate->maintenanceTick(); }
    // An undoable rename, saved.
    void renameWithUndo()
    {
        HVUndoManager* undo = delegate->undoManager();
        // The group makes the name and the change one undo action, which the counts in the tests
        // rely on.
        undo->beginUndoGrouping();
        undo->setActionName(QStringLiteral("Rename Task"));
        task->setTaskName(QStringLiteral("Renamed"));
        undo->endUndoGrouping();
        save();
        ASSERT_EQ(undo->numberOfUndoActions(), 1u);
    }
    void startAndRunFirstTick()
    {
        tick().start();
        scheduler().runDue();
        // Drops what the start itself recorded, so that the checks see the tick alone. The backups
        // are not cleared, so a backup made at the start would show up as an extra entry.
        recorder.clear();
        timer.calls.clear();
        clock().advance(MaintenanceTick::kInterval);
    }

    std::unique_ptr<TimerControllerAdapter> real;
    QList<bool> backups;
    HVCDTask* task = nullptr;
    HVCDTiming* timing = nullptr;
};

TEST_F(MaintenanceTickTest, WhileActiveItSavesPendingEditsAndKeepsTheUndoHistory)
{
    renameWithUndo();
    // Gives the repair something to merge: the two sets must stay two here, and become one in the
    // background test.
    makeDuplicateDaySet(timing);
    // An edit of the user's, made but not saved yet.
    delegate->undoManager()->beginUndoGrouping();
    delegate->undoManager()->setActionName(QStringLiteral("Edit Description"));
    task->setTaskDescription(QStringLiteral("pending"));
    delegate->undoManager()->endUndoGrouping();
    appState.active = true;
    startAndRunFirstTick();
    EXPECT_EQ(tick().ticksRun(), 1);
    EXPECT_EQ(timer.calls.value(0), "overtime");
    EXPECT_FALSE(context()->hasChanges()) << "the pending edit was saved";
    // One for the rename and one for the description: saving the pending edit must not cost its
    // undo step.
    EXPECT_EQ(delegate->undoManager()->numberOfUndoActions(), 2u) << "the history stays";
    EXPECT_TRUE(delegate->undoManager()->isUndoRegistrationEnabled());
    EXPECT_EQ(task->timingSets().size(), 2) << "no repair runs while the user works";
    EXPECT_FALSE(recorder.names.contains(AppNotifications::HVRedrawDatePicker));
    EXPECT_EQ(panel.fullReloads, 0);
    EXPECT_EQ(backups, QList<bool>{false});
}

TEST_F(MaintenanceTickTest, InTheBackgroundItEmptiesTheHistoryAndSavesTheRepairs)
{
    renameWithUndo();
    makeDuplicateDaySet(timing);
    appState.active = false;
    startAndRunFirstTick();
    EXPECT_EQ(delegate->undoManager()->numberOfUndoActions(), 0u);
    EXPECT_EQ(delegate->undoManager()->numberOfRedoActions(), 0u);
    EXPECT_TRUE(delegate->undoManager()->isUndoRegistrationEnabled());
    EXPECT_EQ(task->timingSets().size(), 1) << "the duplicate set was merged";
    EXPECT_FALSE(context()->hasChanges()) << "and saved";
    EXPECT_EQ(delegate->undoManager()->numberOfUndoActions(), 0u) << "without undo entries";
    // The timing-set repair changed something: the totals are refreshed.
    EXPECT_GE(menubar.view.recalculations, 1);
    // The position is needed to check the order: the date picker's notice must come right after
    // the last reload of the totals. A missing notice gives -1, which the next line stops at.
    const qsizetype reload = recorder.names.lastIndexOf(AppNotifications::MenuBarNeedsToReloadTotalTime);
    ASSERT_GE(reload, 0);
    EXPECT_EQ(recorder.names.value(reload + 1), AppNotifications::HVRedrawDatePicker);
    EXPECT_EQ(panel.fullReloads, 1);
    EXPECT_EQ(backups, QList<bool>{false});
}

TEST_F(MaintenanceTickTest, ARepairThatChangedNothingRefreshesNothingExtra)
{
    appState.active = false;
    startAndRunFirstTick();
    // Proves that the tick ran, so the zeros below mean that nothing was changed and not that
    // nothing happened.
    EXPECT_EQ(tick().ticksRun(), 1);
    EXPECT_TRUE(recorder.names.isEmpty());
    EXPECT_EQ(panel.fullReloads, 0);
    EXPECT_EQ(menubar.view.recalculations, 0);
}

TEST_F(MaintenanceTickTest, NoBackupWhenAutomaticBackupsAreOff)
{
    HVUserDefaults2::setAutoBackupEnabled(false);
    startAndRunFirstTick();
    EXPECT_EQ(tick().ticksRun(), 1);
    EXPECT_TRUE(backups.isEmpty());
}

TEST_F(MaintenanceTickTest, ATimerRunningLongerThan96HoursIsSplitActiveOrNot)
{
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        HVCDTiming* running = HVCDTiming::createRunningTimingNowForTask(task, 0, context());
        // 100 hours back is past the limit of 96, so the old timing must end 96 hours after this
        // start and a new one take over.
        running->setStartDate(clock().now().addingTimeInterval(-100 * 3600));
        save();
        appState.active = active;
        tick().reloadCloudData();
        EXPECT_FALSE(running->running()) << "cut at 96 hours";
        EXPECT_DOUBLE_EQ(running->endDate()->timeIntervalSinceDate(*running->startDate()),
                         HVTimerControllerOSX::kOvertimeLimit);
        ASSERT_EQ(HVCDTiming::numberOfRunningTimings_inContext(context()), 1) << "a new timing runs on";
        const QList<HVCDTiming*> stillRunning = HVCDTiming::getRunningTimings_inContext(context()).value();
        // Stops the new timing before the second pass; otherwise the count of running timings
        // would no longer be 1 there.
        for (HVCDTiming* t : stillRunning)
            t->stopThisTimingNow();
        save();
    }
}

TEST_F(MaintenanceTickTest, ATickDueWhileAModalDialogIsUpWaitsUntilItCloses)
{
    // Written out instead of using startAndRunFirstTick, since the dialog has to be up before the
    // first interval ends.
    tick().start();
    scheduler().runDue();
    appState.modalOrPopup = true;
    clock().advance(MaintenanceTick::kInterval);
    EXPECT_EQ(tick().ticksRun(), 0);
    EXPECT_TRUE(tick().isDeferred());
    // Still up when the next one falls due: one waiting tick, not two.
    clock().advance(MaintenanceTick::kInterval);
    EXPECT_EQ(tick().ticksRun(), 0);
    appState.modalOrPopup = false;
    clock().advance(MaintenanceTick::kDeferredCheckInterval);
    EXPECT_EQ(tick().ticksRun(), 1);
    EXPECT_FALSE(tick().isDeferred());
    EXPECT_EQ(backups.size(), 1);
    clock().advance(10 * MaintenanceTick::kDeferredCheckInterval);
    EXPECT_EQ(tick().ticksRun(), 1) << "the checks stop";
    // The rhythm goes on from the launch.
    clock().advance(MaintenanceTick::kInterval - 11 * MaintenanceTick::kDeferredCheckInterval);
    EXPECT_EQ(tick().ticksRun(), 2);
}

TEST_F(MaintenanceTickTest, TheApplicationsOwnModalDialogsAndMenusHoldTheTickBack)
{
    ApplicationState::setShared(nullptr); // the Qt application's answers
    tick().start();
    scheduler().runDue();
    {
        QDialog dialog;
        dialog.setModal(true);
        // show returns at once, where exec would block the test before it could move the clock.
        dialog.show();
        clock().advance(MaintenanceTick::kInterval);
        EXPECT_TRUE(tick().isDeferred()) << "a modal dialog is up";
    }
    // The dialog is destroyed at the end of its block, so this check finds nothing open and runs
    // the waiting tick.
    clock().advance(MaintenanceTick::kDeferredCheckInterval);
    EXPECT_EQ(tick().ticksRun(), 1);
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        // popup does not block either, so the clock can move while the menu is open.
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(pumpUntil([&] { return menu.isVisible(); }));
        clock().advance(MaintenanceTick::kInterval);
        EXPECT_TRUE(tick().isDeferred()) << "a menu is open";
        menu.close();
    }
    clock().advance(MaintenanceTick::kDeferredCheckInterval);
    EXPECT_EQ(tick().ticksRun(), 2);
    // Puts the fixture's fake state back in place of Qt's answers, so the replacement ends with
    // this test.
    ApplicationState::setShared(&appState);
}
