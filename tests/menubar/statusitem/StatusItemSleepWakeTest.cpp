// Sleep and wake: timers stop at the sleep note in one undo step, or keep running and the
// idle-time panel asks about the time asleep after the wake; the new-day timer and the
// menu-bar times after a wake.
#include "StatusItemTestSupport.h"

#include "model/store/HVUndoManager.h"

namespace {

// Keeps the names of the two reload notifications in the order they are posted, repeats included.
// It hears what is posted after its construction, so the tests create it right before the wake to
// leave out the posts of their own setup.
class ReloadCounter
{
public:
    ReloadCounter()
    {
        for (const QString& name : {StatusItemNames::kReloadMenuBarPanelTable,
                                    StatusItemNames::kMenuBarTableViewNeedsToReloadConcernedRows})
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, nullptr,
                                                            [this](const Notification& n) { names << n.name; });
    }
    QStringList names;

private:
    QObject m_owner;
};

class StatusItemSleepWakeTest : public StatusItemFixture
{
protected:
    // Multiple timers are allowed so that starting the second task leaves the first one running.
    // Tasks and preference are saved before the status item is made, so it starts from the stored
    // state.
    void SetUp() override
    {
        first = makeTask(QStringLiteral("First"));
        second = makeTask(QStringLiteral("Second"));
        HVCDPreferences::setAllowMultipleTimersTo(true, context());
        save();
        makeStatusItem();
    }
    void setTimersContinueOverSleep(bool continueOverSleep)
    {
        HVUserDefaults2::setTimingWhenSleeping(continueOverSleep);
    }
    // Idle seconds from which the panel asks; 0 switches the question off.
    void setIdleThreshold(qint64 seconds) { defaults().setInteger(seconds, TimerNames::kIdleTimeKey); }
    QString undoName() { return delegate->undoManager()->undoActionName(); }
    // The computer sleeps: no timer fires until the wake (the next save starts the tick).
    void goToSleep()
    {
        model().receiveSleepNote();
        timerController->stopTimer();
    }

    HVCDTask* first = nullptr;
    HVCDTask* second = nullptr;
};

TEST_F(StatusItemSleepWakeTest, TimersStopAtTheSleepNoteInOneUndoStep)
{
    setTimersContinueOverSleep(false);
    // A threshold is set although no question is expected: the empty panel at the end then comes
    // from the stopped timers, not from a switched-off question.
    setIdleThreshold(300);
    HVCDTiming* a = startTimer(first);
    HVCDTiming* b = startTimer(second);
    advance(30 * 60);
    // The manual clock stands still during the note, so both end dates can be compared exactly
    // with this moment.
    const Date sleep = clock().now();
    model().receiveSleepNote();
    EXPECT_FALSE(a->running());
    EXPECT_FALSE(b->running());
    EXPECT_EQ(a->endDate(), sleep);
    EXPECT_EQ(b->endDate(), sleep);
    EXPECT_EQ(undoName(), StatusItemNames::kStopTimersWhenSleepingAction);
    EXPECT_EQ(model().numberOfRunningTimings(), 0u);
    EXPECT_EQ(model().lastPutToSleep(), sleep);

    // One undo step brings both back.
    delegate->undoManager()->undo();
    EXPECT_TRUE(a->running());
    EXPECT_TRUE(b->running());

    // After the wake nothing is asked.
    goToSleep();
    // The undo had brought the timers back, and the second sleep note stopped them again. An hour
    // asleep is far over the 300 seconds, yet no timer ran through it.
    advance(3600);
    model().wakeFromSleep();
    EXPECT_TRUE(idlePanel.shownFor.empty());
}

// The undo name follows the number of timers stopped: one here, two in the test before.
TEST_F(StatusItemSleepWakeTest, OneTimerStopsUnderTheSingularName)
{
    setTimersContinueOverSleep(false);
    startTimer(first);
    advance(60);
    model().receiveSleepNote();
    EXPECT_EQ(undoName(), StatusItemNames::kStopTimerWhenSleepingAction);
}

TEST_F(StatusItemSleepWakeTest, ContinuingTimersAskAboutTheSleepAndTheIdleTimeBeforeIt)
{
    setTimersContinueOverSleep(true);
    setIdleThreshold(300);
    startTimer(first);
    advance(20 * 60);
    // The last input comes 100 seconds before the sleep. With 600 seconds asleep that makes 700,
    // over the threshold of 300, and the panel is given the moment the idle time began: now less
    // 700 seconds. The 100 seconds are recorded at the sleep note although they are below the
    // threshold by themselves.
    idleSource->lastInput = clock().now();
    advance(100);
    goToSleep();
    EXPECT_TRUE(model().currentSelectedTaskIsRunning()) << "the timer keeps running";
    EXPECT_DOUBLE_EQ(model().idleTimeWhenComputerWentToSleep(), 100);
    advance(600);
    model().wakeFromSleep();
    ASSERT_EQ(idlePanel.shownFor.size(), 1u);
    EXPECT_EQ(idlePanel.shownFor.front(), clock().now().addingTimeInterval(-700));
    EXPECT_EQ(model().lastWakeFromSleep(), clock().now());
}

TEST_F(StatusItemSleepWakeTest, WithoutAnIdleThresholdNothingIsRecordedNorAsked)
{
    setTimersContinueOverSleep(true);
    setIdleThreshold(0);
    startTimer(first);
    const Date made = model().timestampWhenComputerWentToSleep();
    advance(20 * 60);
    // With an input 100 seconds old, a recording would give 100 and a new timestamp. The 0 and the
    // unchanged timestamp show that the note skipped both.
    idleSource->lastInput = clock().now().addingTimeInterval(-100);
    goToSleep();
    EXPECT_DOUBLE_EQ(model().idleTimeWhenComputerWentToSleep(), 0);
    EXPECT_EQ(model().timestampWhenComputerWentToSleep(), made);
    advance(3600);
    model().wakeFromSleep();
    EXPECT_TRUE(idlePanel.shownFor.empty());
}

TEST_F(StatusItemSleepWakeTest, ATimerStartedJustBeforeTheWakeAsksNothing)
{
    setTimersContinueOverSleep(true);
    setIdleThreshold(60);
    // No timer runs when the sleep begins. The one started 5 seconds before the wake did not run
    // through the hour asleep, so there is nothing to ask, though the hour exceeds the threshold
    // of 60 seconds, and no rows are reloaded for it.
    goToSleep();
    advance(3600);
    startTimer(first);
    advance(5);
    ReloadCounter counter;
    model().wakeFromSleep();
    EXPECT_TRUE(idlePanel.shownFor.empty());
    EXPECT_FALSE(counter.names.contains(StatusItemNames::kMenuBarTableViewNeedsToReloadConcernedRows));
}

// A sync service's busy state ("HVConnectionState" not a multiple of 100) would postpone the
// question for as long as it stays; nothing here writes it, so a stray value must not keep
// the question away.
TEST_F(StatusItemSleepWakeTest, AStraySyncStateDoesNotPostponeTheQuestion)
{
    setTimersContinueOverSleep(true);
    setIdleThreshold(300);
    // 101 is the busy value, 100 and 0 are multiples of 100; all three must give exactly one
    // question.
    for (qint64 state : {101, 100, 0}) {
        defaults().setInteger(state, StatusItemNames::kConnectionState);
        idlePanel.shownFor.clear();
        startTimer(first);
        advance(20 * 60);
        idleSource->lastInput = clock().now();
        goToSleep();
        advance(600);
        model().wakeFromSleep();
        EXPECT_EQ(idlePanel.shownFor.size(), 1u) << "state " << state;
        // Puts the round back to its start: no recorded input, and the timer stopped so that
        // startTimer begins a new timing for the next state.
        idleSource->lastInput.reset();
        timerController->toggleTask(first, true);
    }
}

TEST_F(StatusItemSleepWakeTest, AWakeWithATimerRunningReloadsItsRowsAndSplitsOvertime)
{
    setTimersContinueOverSleep(true);
    HVCDTiming* timing = startTimer(first);
    // A start 100 hours back puts the timing over the 96-hour limit. The clock does not move
    // between sleep and wake, so the reload cannot come from a change of day.
    timing->setStartDate(clock().now().addingTimeInterval(-100 * 3600));
    save();
    model().receiveSleepNote();
    ReloadCounter counter;
    model().wakeFromSleep();
    EXPECT_TRUE(counter.names.contains(StatusItemNames::kMenuBarTableViewNeedsToReloadConcernedRows));
    // Split at 96 hours: the old timing ended, a new one runs.
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(running().size(), 1);
}

TEST_F(StatusItemSleepWakeTest, AWakeOnAnotherDayReloadsEveryTimeAndOnTheSameDayOnlyReArms)
{
    model().receiveSleepNote();
    // Still 15 March, six hours after noon: no reload, and the new-day timer is set for two
    // seconds past the next midnight.
    clock().setNow(appTestDate(2017, 3, 15, 18));
    {
        ReloadCounter counter;
        model().wakeFromSleep();
        EXPECT_TRUE(counter.names.isEmpty());
        EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 3, 16, 0, 0, 2));
    }
    model().receiveSleepNote();
    // Two days later the table reloads exactly once. The comparison with the whole list also rules
    // out the notification for concerned rows, as no timer runs.
    clock().setNow(appTestDate(2017, 3, 17, 9));
    ReloadCounter counter;
    model().wakeFromSleep();
    EXPECT_EQ(counter.names, QStringList{StatusItemNames::kReloadMenuBarPanelTable});
    EXPECT_EQ(statusItem->newDayTimerFireDate(), appTestDate(2017, 3, 18, 0, 0, 2));
}

// Without a sleep date to compare with, the wake is handled like one on another day.
TEST_F(StatusItemSleepWakeTest, AWakeWithoutARecordedSleepReloads)
{
    ReloadCounter counter;
    model().wakeFromSleep();
    EXPECT_EQ(counter.names, QStringList{StatusItemNames::kReloadMenuBarPanelTable});
}

} // namespace
