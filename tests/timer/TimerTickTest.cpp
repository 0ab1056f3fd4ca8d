// The 60-second tick, the idle decision, running timings across the day's end, and the
// 96-hour split.
#include "TimerTestSupport.h"

#include "model/records/HVCDOrigin.h"

#include <QThread>

namespace {

// Builds on the shared fixture with two saved tasks, a controller with a fake idle source, and a
// recorder of time updates. Tests move the manual clock to let the tick fire, or call the
// controller's timeUpdate() or overtime check directly, then read the counters in the recorder,
// the fake host and the fake application delegate.
class TimerTickTest : public TimerFixture
{
protected:
    void SetUp() override
    {
        // The tasks must exist before settle(), which saves them and sets the save counter and
        // undo history back to empty, so later counts hold only what the test itself causes.
        x = task("X");
        y = task("Y");
        settle();
        makeController();
    }

    HVCDTask* x = nullptr;
    HVCDTask* y = nullptr;
    TimeUpdateRecorder updates;
};

// ---- The tick ---------------------------------------------------------------------------------

TEST_F(TimerTickTest, TheTickPostsTheTimeUpdateEverySixtySeconds)
{
    const Date start = clock().now();
    controller->startTimer();
    EXPECT_TRUE(controller->isTickRunning());
    clock().advance(59);
    EXPECT_EQ(updates.count(), 0);
    clock().advance(1);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.objects[0], controller.get());
    // 59 + 1 + 120 puts the clock at 180 s, so ticks two and three have fired and the last
    // recorded time is start + 180.
    clock().advance(120);
    ASSERT_EQ(updates.count(), 3);
    EXPECT_EQ(updates.times[2], start.addingTimeInterval(180));
}

TEST_F(TimerTickTest, StartingARunningTickTicksAtOnceAndKeepsTheRhythm)
{
    const Date start = clock().now();
    controller->startTimer();
    clock().advance(20);
    controller->startTimer();
    EXPECT_EQ(updates.count(), 1) << "an immediate update";
    // 20 + 40 = 60 s after the first start. The second start did not move the next tick to 80 s;
    // it only added the update at 20 s.
    clock().advance(40);
    ASSERT_EQ(updates.count(), 2);
    EXPECT_EQ(updates.times[1], start.addingTimeInterval(60));
}

TEST_F(TimerTickTest, StoppingTheTickClosesTheIdlePanelOnlyWhileItRuns)
{
    controller->stopTimer();
    EXPECT_EQ(host.idlePanel.closes, 0);
    controller->startTimer();
    controller->stopTimer();
    EXPECT_EQ(host.idlePanel.closes, 1);
    EXPECT_FALSE(controller->isTickRunning());
    // Ten ticks' worth of time, to show that no scheduled tick survives the stop.
    clock().advance(600);
    EXPECT_EQ(updates.count(), 0);
    controller->stopTimer();
    EXPECT_EQ(host.idlePanel.closes, 1);
}

TEST_F(TimerTickTest, StartAndStopFromAnotherThreadTakeEffectOnTheMainThread)
{
    QThread* worker = QThread::create([this] { controller->startTimer(); });
    worker->start();
    // Waiting for the worker proves that startTimer() has returned there, so the tick still not
    // running means the call was only queued for the main thread.
    worker->wait();
    delete worker;
    EXPECT_FALSE(controller->isTickRunning()) << "not before the main thread turns";
    scheduler().runDue();
    EXPECT_TRUE(controller->isTickRunning());

    worker = QThread::create([this] { controller->stopTimer(); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(controller->isTickRunning());
    scheduler().runDue();
    EXPECT_FALSE(controller->isTickRunning());
    EXPECT_EQ(host.idlePanel.closes, 1);
}

TEST_F(TimerTickTest, TheRefreshPassAfterATickSaveDoesNotTickAgainInside)
{
    // The application's refresh pass starts the tick after a save that changed running
    // timings; from inside a tick that must not nest a second one.
    app.onSave = [this] { controller->startTimer(); };
    // Half a minute before midnight, so the tick 60 s later falls at 00:00:30 on 6 March, where a
    // day that begins at midnight makes the tick move the timing and save.
    clock().setNow(utcTime(2024, 3, 5, 23, 59, 30));
    ASSERT_TRUE(controller->toggleTask(x, true));
    // Read after the toggle, because starting a task may post updates of its own; only those of
    // the next 60 s count.
    const int before = updates.count();
    clock().advance(60);
    EXPECT_EQ(updates.count(), before + 1);
}

// ---- Idle decision ----------------------------------------------------------------------------

TEST_F(TimerTickTest, TheSmallestOfTheFiveCountsDecidesIdleness)
{
    using T = HVInputEventType;
    struct Case
    {
        const char* what;
        qint64 threshold;
        std::map<T, double> secondsAgo; // kinds not listed: an hour ago
        std::optional<double> shownIdle; // the idle time the panel is asked about
        int queries;                     // the check ends at the first count below the threshold
    };
    // The kinds are asked in a fixed order, and the first count under the threshold ends the
    // check. A key 599.9 s ago truncates to 599, below 600, so the check stops at the second
    // query. At 600.2 it truncates to 600, which is not below, so all five are asked and the panel
    // gets the untruncated 600.2.
    const std::vector<Case> cases{
        {"mouse moved 5 minutes ago, no key for an hour", 600, {{T::MouseMoved, 300}}, std::nullopt, 1},
        {"a key 5 minutes ago", 600, {{T::KeyDown, 300}}, std::nullopt, 2},
        {"a modifier 5 minutes ago", 600, {{T::FlagsChanged, 300}}, std::nullopt, 3},
        {"the wheel 5 minutes ago", 600, {{T::ScrollWheel, 300}}, std::nullopt, 4},
        {"a drag 5 minutes ago", 600, {{T::LeftMouseDragged, 300}}, std::nullopt, 5},
        {"no input for 700 s", 600, {{T::MouseMoved, 700}, {T::KeyDown, 700}, {T::FlagsChanged, 700},
                                     {T::ScrollWheel, 700}, {T::LeftMouseDragged, 700}}, 700, 5},
        {"the smallest over the threshold is the idle time", 600, {{T::ScrollWheel, 650.5}}, 650.5, 5},
        {"truncated to whole seconds", 600, {{T::KeyDown, 599.9}}, std::nullopt, 2},
        {"exactly the threshold", 600, {{T::KeyDown, 600.2}}, 600.2, 5},
        {"threshold 0 switches the check off", 0, {}, std::nullopt, 0},
        {"a negative threshold too", -5, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.idlePanel.shownFor.clear();
        idle->queries = 0;
        idle->queried.clear();
        // An hour is over the threshold of 600, so a kind the case does not list can never end the
        // check early.
        idle->anyInput = clock().now().addingTimeInterval(-3600);
        idle->lastInput.clear();
        for (const auto& [type, ago] : c.secondsAgo)
            idle->lastInput[type] = clock().now().addingTimeInterval(-ago);
        setDefault(TimerNames::kIdleTimeKey, c.threshold);
        const int before = updates.count();
        controller->timeUpdate();
        EXPECT_EQ(updates.count(), before + 1) << "the update is posted whatever the check found";
        EXPECT_EQ(idle->queries, c.queries);
        if (c.shownIdle) {
            ASSERT_EQ(host.idlePanel.shownFor.size(), 1u);
            // The panel receives the moment idling began, not a length, so the interval from now
            // is negative. The tolerance absorbs rounding in the date arithmetic.
            EXPECT_NEAR(host.idlePanel.shownFor[0].timeIntervalSinceDate(clock().now()), -*c.shownIdle, 1e-6);
        } else {
            EXPECT_TRUE(host.idlePanel.shownFor.empty());
        }
    }
    const std::vector<T> order{T::MouseMoved, T::KeyDown, T::FlagsChanged, T::ScrollWheel, T::LeftMouseDragged};
    idle->queried.clear();
    setDefault(TimerNames::kIdleTimeKey, 600);
    // With no kind listed, all five fall back to the input an hour ago, so nothing cuts the check
    // short and the whole order shows.
    idle->lastInput.clear();
    controller->timeUpdate();
    EXPECT_EQ(idle->queried, order);
}

TEST_F(TimerTickTest, WhileTheUserStaysAwayEachTickAsksAgainWithTheMomentIdlingBegan)
{
    setDefault(TimerNames::kIdleTimeKey, 600);
    // 640 s is already over the threshold, yet only three requests are expected below: starting a
    // stopped tick does not check at once. The idle time grows with the clock, so now minus idle
    // time stays the same moment.
    const Date lastInput = clock().now().addingTimeInterval(-640);
    idle->anyInput = lastInput;
    controller->startTimer();
    clock().advance(60); // 700 s idle
    clock().advance(60); // 760
    clock().advance(60); // 820
    ASSERT_EQ(host.idlePanel.shownFor.size(), 3u);
    for (const Date& since : host.idlePanel.shownFor)
        EXPECT_EQ(since, lastInput);
    EXPECT_EQ(updates.count(), 3);
}

TEST_F(TimerTickTest, WithoutAWorkingIdleSourceTheTickStillPostsItsUpdate)
{
    setDefault(TimerNames::kIdleTimeKey, 300);
    // Long enough to count as idle at a threshold of 300, so the panel stays away only because the
    // source gives no answer.
    idle->anyInput = clock().now().addingTimeInterval(-3600);
    idle->failing = true;
    controller->timeUpdate();
    controller->setIdleSource(nullptr);
    controller->timeUpdate();
    EXPECT_TRUE(host.idlePanel.shownFor.empty());
    EXPECT_EQ(updates.count(), 2);
}

// ---- Running timings across the end of the day ------------------------------------------------

TEST_F(TimerTickTest, ARunningTimingJoinsTheSetOfTheDayItReaches)
{
    struct Case
    {
        int newDayHour; // the new day begins at this hour of 6 March
        HVCDTask* task;
    };
    // Each round has its own task, since the clock goes back to 5 March and time left from the
    // first round would spoil the 30 s total.
    for (const Case c : {Case{0, x}, Case{4, y}}) {
        SCOPED_TRACE(c.newDayHour);
        for (HVCDTiming* t : running())
            t->stopThisTimingNow();
        HVCDPreferences::setNewDayTo(c.newDayHour, context());
        clock().setNow(utcTime(2024, 3, 5, 23, 30));
        settle();
        ASSERT_TRUE(controller->toggleTask(c.task, true));
        scheduler().runDue();
        HVCDTiming* timing = running().first();
        const qint64 day5 = dayNumber(2024, 3, 5);
        const qint64 day6 = dayNumber(2024, 3, 6);
        ASSERT_EQ(timing->timingSets().size(), 1);
        EXPECT_EQ(timing->timingSets().first()->absDay(), day5);

        // Just before the new day begins: still one day.
        clock().setNow(utcTime(2024, 3, 6, c.newDayHour, 0, 0).addingTimeInterval(-1));
        // With the new day at 4 this is 03:59:59 on 6 March, which still belongs to 5 March; the
        // calendar date alone does not decide.
        controller->timeUpdate();
        EXPECT_EQ(timing->timingSets().size(), 1);

        const int savesBefore = app.saves;
        clock().setNow(utcTime(2024, 3, 6, c.newDayHour, 0, 30));
        controller->timeUpdate();
        // The timing stays in the set of 5 March and joins that of 6 March as well.
        ASSERT_EQ(timing->timingSets().size(), 2);
        EXPECT_TRUE(c.task->timingSetForAbsDay(day6, context()));
        EXPECT_EQ(app.saves, savesBefore + 1);
        EXPECT_FALSE(context()->hasChanges());
        // With the new day at 0 the timing has run 1830 s since 23:30, but only the 30 s after the
        // boundary count.
        EXPECT_NEAR(c.task->getTimeTodayExcludingRunningTimings(false), 30, 1e-6)
            << "today's total counts from the start of the new day";
        scheduler().runDue();
        EXPECT_EQ(undo.undoActionName(), "Start Timer") << "the move is no undo step of its own";

        // Nothing more to move: no further save.
        clock().advance(60);
        EXPECT_EQ(app.saves, savesBefore + 1);
    }
}

// ---- Overtime split ---------------------------------------------------------------------------

class OvertimeTest : public TimerTickTest
{
protected:
    // A timing of `t` started `hours` hours before now.
    HVCDTiming* startedHoursAgo(HVCDTask* t, double hours, const QString& note = {})
    {
        // The clock goes back, the model makes the timing at that past moment, and the clock
        // returns to where it was, so several calls share one "now".
        clock().advance(-hours * 3600);
        HVCDTiming* timing = runningTiming(t);
        if (!note.isEmpty())
            timing->setNote(note);
        clock().advance(hours * 3600);
        return timing;
    }
    HVCDTiming* runningOf(HVCDTask* t)
    {
        const QList<HVCDTiming*> list = t->getRunningTimings();
        // Null also when more than one timing runs, so a non-null result proves there is exactly
        // one.
        return list.size() == 1 ? list.first() : nullptr;
    }
};

TEST_F(OvertimeTest, ATimingOfExactlyNinetySixHoursIsNotSplit)
{
    HVCDTiming* timing = startedHoursAgo(x, 96);
    // The clock now stands 345599.5 s after the timing was made, and duration() gives 345600
    // there, exactly 96 hours. The assertion pins this down before the limit is tested.
    clock().advance(-0.5);
    ASSERT_DOUBLE_EQ(timing->duration(), 345600);
    settle();
    controller->checkForAndHandleOvertimeTimings();
    EXPECT_TRUE(timing->running());
    EXPECT_EQ(app.saves, 0);
    EXPECT_EQ(updates.count(), 0);
}

TEST_F(OvertimeTest, AHundredHourTimingEndsAfterNinetySixHoursAndAContinuationRuns)
{
    HVCDTiming* timing = startedHoursAgo(x, 100, QStringLiteral("Long meeting"));
    const Date start = *timing->startDate();
    const QString uuid = timing->uuid();
    settle();
    // Some undoable step before the split.
    {
        undo.beginUndoGrouping();
        undo.setActionName(QStringLiteral("Add Task"));
        task("Another");
        // Hands the pending model changes to the undo manager while the group is still open, so
        // that they belong to "Add Task".
        context()->processPendingChanges();
        undo.endUndoGrouping();
    }
    ASSERT_TRUE(undo.canUndo());

    controller->checkForAndHandleOvertimeTimings();
    EXPECT_FALSE(timing->running());
    // The end is 96 hours after the start, not now; the remaining 4 of the 100 hours go to the
    // continuation, which begins half a second before that end.
    EXPECT_EQ(*timing->endDate(), start.addingTimeInterval(345600));
    HVCDTiming* continued = runningOf(x);
    ASSERT_TRUE(continued);
    EXPECT_EQ(*continued->startDate(), start.addingTimeInterval(345600 - 0.5));
    EXPECT_EQ(continued->uuid(), uuid + "-001");
    EXPECT_EQ(continued->note(), "Long meeting");
    EXPECT_EQ(continued->origin(), timing->origin());
    EXPECT_EQ(app.saves, 1);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_GE(updates.count(), 1);
    EXPECT_TRUE(controller->isTickRunning());

    scheduler().runDue();
    EXPECT_FALSE(undo.canUndo()) << "the undo menu offers nothing after a split";
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

TEST_F(OvertimeTest, SplittingAContinuationAppendsTheSuffixAgain)
{
    HVCDTiming* timing = startedHoursAgo(x, 100);
    // Set before the split, to show that the suffix is appended to the whole identifier and not
    // counted up to -002.
    timing->setUuid(QStringLiteral("ABC-001"));
    settle();
    controller->checkForAndHandleOvertimeTimings();
    ASSERT_TRUE(runningOf(x));
    EXPECT_EQ(runningOf(x)->uuid(), "ABC-001-001");
}

TEST_F(OvertimeTest, TheContinuationKeepsTheOriginKindAndAnEmptyNoteStaysEmpty)
{
    // Done by hand because startedHoursAgo() makes its timings without an origin kind.
    clock().advance(-120 * 3600);
    HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(x, HVCDOrigin::CSVImport, context());
    clock().advance(120 * 3600);
    settle();
    controller->checkForAndHandleOvertimeTimings();
    HVCDTiming* continued = runningOf(x);
    ASSERT_TRUE(continued);
    ASSERT_TRUE(continued->origin());
    EXPECT_EQ(continued->origin()->type(), HVCDOrigin::CSVImport);
    EXPECT_TRUE(continued->note().isNull() || continued->note().isEmpty());
    EXPECT_FALSE(timing->running());
}

TEST_F(OvertimeTest, TwoLongTimingsAreSplitOneAfterAnotherEachWithItsSaveAndUpdate)
{
    allowSeveralTimers(true);
    HVCDTiming* first = startedHoursAgo(x, 100);
    HVCDTiming* second = startedHoursAgo(y, 200);
    HVCDTiming* shortOne = startedHoursAgo(y, 1);
    settle();
    std::vector<QString> events;
    app.onSave = [&] { events.push_back(QStringLiteral("save")); };
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, TimerNames::kTimeUpdateNotification, nullptr,
                                                    [&](const Notification&) { events.push_back("update"); });
    controller->checkForAndHandleOvertimeTimings();

    EXPECT_FALSE(first->running());
    EXPECT_FALSE(second->running());
    EXPECT_TRUE(shortOne->running());
    // One save for each long timing. The continuation of the 200-hour timing has itself run about
    // 104 hours, yet the same call does not split it again.
    EXPECT_EQ(app.saves, 2);
    // Each save is followed by its update.
    int saves = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i] != "save")
            continue;
        ++saves;
        ASSERT_LT(i + 1, events.size());
        EXPECT_EQ(events[i + 1], "update");
    }
    EXPECT_EQ(saves, 2);
    // Two continuations and the short timing.
    EXPECT_EQ(running().size(), 3);
    EXPECT_EQ(*second->endDate(), second->startDate()->addingTimeInterval(345600));
}

TEST_F(OvertimeTest, WithoutAMainContextNothingHappens)
{
    startedHoursAgo(x, 100);
    settle();
    // The controller gets its context from the delegate, while the test still counts through
    // context(). A split would also leave one running timing, the continuation, so the zero saves
    // show that none took place.
    app.mainContext = nullptr;
    controller->checkForAndHandleOvertimeTimings();
    EXPECT_EQ(running().size(), 1);
    EXPECT_EQ(app.saves, 0);
}

} // namespace
