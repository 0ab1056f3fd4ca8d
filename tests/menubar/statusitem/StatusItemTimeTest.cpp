// The shown task and the time text of the status item for every period code, the running
// timing that began on an earlier day, week, month or year, the placeholder and the value
// of a stop in the past.
#include "StatusItemTestSupport.h"

#include "menubar/statusitem/drawing/StatusItemDrawing.h"
#include "model/records/HVUserDefaults2.h"

namespace {

// Now is Wednesday 15 March 2017, 12:00 UTC; weeks begin on Sundays.
//   P ─ A      A: today 9-10 (1h), Monday 30m, 2 March 2h, 10 January 1h, 2016 3h,
//   B             and a timer running since 11:00
//                 B: today 8:00-8:15, 31 December 2016 1h
class StatusItemTimeTest : public StatusItemFixture
{
protected:
    void SetUp() override
    {
        p = makeTask(QStringLiteral("P"));
        a = makeTask(QStringLiteral("A"), p);
        b = makeTask(QStringLiteral("B"));
        makeTiming(a, appTestDate(2017, 3, 15, 9), appTestDate(2017, 3, 15, 10));
        makeTiming(a, appTestDate(2017, 3, 13, 9), appTestDate(2017, 3, 13, 9, 30));
        makeTiming(a, appTestDate(2017, 3, 2, 10), appTestDate(2017, 3, 2, 12));
        makeTiming(a, appTestDate(2017, 1, 10, 10), appTestDate(2017, 1, 10, 11));
        makeTiming(a, appTestDate(2016, 5, 1, 10), appTestDate(2016, 5, 1, 13));
        // B is the task used last.
        advance(1);
        makeTiming(b, appTestDate(2017, 3, 15, 8), appTestDate(2017, 3, 15, 8, 15));
        makeTiming(b, appTestDate(2016, 12, 31, 10), appTestDate(2016, 12, 31, 11));
        save();
    }

    HVCDTiming* runSince(HVCDTask* task, Date start)
    {
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(task, 0, context());
        timing->setStartDate(start);
        save();
        return timing;
    }

    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
};

TEST_F(StatusItemTimeTest, EveryPeriodCodeWithATimerRunningSinceEleven)
{
    runSince(a, appTestDate(2017, 3, 15, 11));
    const struct { int code; const char* expected; } cases[] = {
        {1, "1h 0m"},   // the running timing alone
        {2, "2h 0m"},   // A today: 1h + the running hour
        {3, "2h 30m"},  // + Monday
        {4, "4h 30m"},  // + 2 March
        {5, "5h 30m"},  // + January
        {6, "8h 30m"},  // + 2016
        {7, "2h 15m"},  // all tasks today: A, B and the running hour
        {8, "2h 45m"},
        {9, "4h 45m"},
        {10, "5h 45m"},
        {11, "9h 45m"}, // + A's and B's 2016
    };
    for (const auto& c : cases) {
        setCode(c.code);
        makeStatusItem();
        EXPECT_EQ(model().statusIconDuration(), HVStatusIconDuration(c.code));
        EXPECT_TRUE(model().showTime());
        EXPECT_EQ(model().time().value_or(QStringLiteral("nil")), QString::fromLatin1(c.expected)) << "code " << c.code;
        EXPECT_EQ(model().currentSelectedTaskUUID(), a->uuid());
        EXPECT_TRUE(model().currentSelectedTaskIsRunning());
    }
}

TEST_F(StatusItemTimeTest, CodeZeroAndCodesOutsideTheRangeShowNoTime)
{
    runSince(a, appTestDate(2017, 3, 15, 11));
    for (int code : {0, 12, -3}) {
        setCode(code);
        makeStatusItem();
        EXPECT_FALSE(model().showTime()) << code;
        EXPECT_EQ(model().statusIconDuration(), HVStatusIconDuration::None) << code;
    }
}

TEST_F(StatusItemTimeTest, TheTimeFollowsTheClockAndTheTick)
{
    runSince(a, appTestDate(2017, 3, 15, 11));
    setCode(2);
    makeStatusItem();
    EXPECT_EQ(model().time(), QStringLiteral("2h 0m"));
    // The tick posts "HVTimeUpdate" every minute while the timer runs.
    advance(30 * 60);
    EXPECT_EQ(model().time(), QStringLiteral("2h 30m"));
    EXPECT_DOUBLE_EQ(model().currentlyDisplayedSeconds(),
                     3600 + clock().now().timeIntervalSinceDate(appTestDate(2017, 3, 15, 11)));
}

// A timing that began before the period shows only its part inside the period, the
// period beginning at the new-day hour (4:00 here).
TEST_F(StatusItemTimeTest, ARunningTimingFromAnEarlierPeriodCountsFromThePeriodsBeginning)
{
    setNewDayHour(4);
    save();
    const struct { int code; Date start; Date now; double extra; } cases[] = {
        // Started Tuesday 20:00: today (from 4:00) adds 8h.
        {2, appTestDate(2017, 3, 14, 20), appTestDate(2017, 3, 15, 12), 8 * 3600.0},
        // Same week: the whole run.
        {3, appTestDate(2017, 3, 14, 20), appTestDate(2017, 3, 15, 12), 16 * 3600.0},
        // Started the Saturday before: the week from Sunday 4:00.
        {3, appTestDate(2017, 3, 11, 20), appTestDate(2017, 3, 15, 12), (3 * 24 + 8) * 3600.0},
        // Started in February: the month from 1 March 4:00.
        {4, appTestDate(2017, 2, 27, 12), appTestDate(2017, 3, 2, 12), (24 + 8) * 3600.0},
        // Started on 31 December: the year from 1 January 4:00.
        {5, appTestDate(2016, 12, 31, 12), appTestDate(2017, 1, 1, 12), 8 * 3600.0},
        // All time: the whole run.
        {6, appTestDate(2017, 3, 10, 12), appTestDate(2017, 3, 15, 12), 5 * 24 * 3600.0},
    };
    for (const auto& c : cases) {
        for (HVCDTiming* t : running())
            context()->deleteObject(t);
        save();
        clock().setNow(c.now);
        runSince(a, c.start);
        setCode(c.code);
        makeStatusItem();
        const double base = model().timeIntervalWithoutCurrentTiming();
        EXPECT_DOUBLE_EQ(model().currentlyDisplayedSeconds(), base + c.extra) << "code " << c.code;
    }
}

TEST_F(StatusItemTimeTest, WithoutARunningTimerTheShownTaskIsTheLeafUsedLast)
{
    setCode(2);
    makeStatusItem();
    // B was used last (its timings were made after A's).
    EXPECT_EQ(model().currentSelectedTaskUUID(), b->uuid());
    EXPECT_EQ(model().taskName(), QStringLiteral("B"));
    EXPECT_EQ(model().time(), QStringLiteral("0h 15m"));
    EXPECT_FALSE(model().currentSelectedTaskIsRunning());
    EXPECT_EQ(model().numberOfRunningTimings(), 0u);
}

TEST_F(StatusItemTimeTest, StartingAndStoppingATimerMovesTheShownTask)
{
    setCode(2);
    makeStatusItem();
    HVCDTiming* timing = startTimer(a);
    ASSERT_TRUE(timing);
    EXPECT_EQ(model().currentSelectedTaskUUID(), a->uuid());
    EXPECT_EQ(model().currentRunningTimingUUID(), timing->uuid());
    EXPECT_EQ(model().taskName(), QStringLiteral("A"));
    EXPECT_EQ(model().time(), QStringLiteral("1h 0m"));
    EXPECT_TRUE(presenter->pointerRotating == false) << "the pointer turns only with the animation on";

    advance(20 * 60);
    timerController->toggleTask(a, true);
    EXPECT_FALSE(model().currentSelectedTaskIsRunning());
    EXPECT_EQ(model().currentRunningTimingUUID(), QString());
    // A was used last now.
    EXPECT_EQ(model().currentSelectedTaskUUID(), a->uuid());
    EXPECT_EQ(model().time(), QStringLiteral("1h 20m"));
}

class StatusItemEmptyStoreTest : public StatusItemFixture
{
};

TEST_F(StatusItemEmptyStoreTest, WithoutAnyTaskTheNameIsNoTaskAndTotalsAreZero)
{
    setCode(3);
    makeStatusItem();
    EXPECT_EQ(model().currentSelectedTaskUUID(), QString());
    EXPECT_EQ(model().taskName(), StatusItemNames::kNoTaskName);
    EXPECT_EQ(model().displayedTaskName(), QStringLiteral("No Task"));
    EXPECT_EQ(model().time(), QStringLiteral("0h 0m"));
    // "No T&$i" is measured with its own seven characters.
    EXPECT_DOUBLE_EQ(model().taskNameWidth(), widthOf(StatusItemNames::kNoTaskName, 10));
}

TEST_F(StatusItemTimeTest, CodeOneWithoutATimerShowsThePlaceholder)
{
    setCode(1);
    makeStatusItem();
    EXPECT_FALSE(model().time().has_value());
    EXPECT_DOUBLE_EQ(model().currentlyDisplayedSeconds(), -1);
    // The coloured design draws two heavy dashes where the time would stand.
    const StatusItemPicture picture = StatusItemDrawing::picture(model(), model().itemWidth(), false);
    EXPECT_EQ(picture.texts(), (QStringList{QStringLiteral("B"), StatusItemDrawing::kHeavyDash, StatusItemDrawing::kHeavyDash}));
    // The width is that of "0h 0m".
    EXPECT_DOUBLE_EQ(model().timeWidth(), widthOf(QStringLiteral("0h 0m"), 10));
}

TEST_F(StatusItemTimeTest, AStopInThePastShowsTheStoppedDurationUntilTwoSecondsAfterTheNextDrawing)
{
    setCode(1);
    makeStatusItem();
    HVCDTiming* timing = startTimer(a);
    advance(20 * 60);
    // Stopped 5 minutes ago: 15 minutes ran.
    ASSERT_TRUE(timerController->stopTiming(timing, 300, HVTimerControllerOSX::AddNoteOverride::NoNote, false, true));
    EXPECT_EQ(model().time(), QStringLiteral("0h 15m"));
    // (Timers start half a second before the click.)
    EXPECT_DOUBLE_EQ(model().secondsOfLastStopXMinutesAgo(), 15 * 60 + 0.5);
    // The drawing pass keeps it two seconds more.
    StatusItemDrawing::drawingPass(model(), model().itemWidth());
    EXPECT_DOUBLE_EQ(model().secondsOfLastStopXMinutesAgo(), 0);
    advance(1.9);
    EXPECT_EQ(model().time(), QStringLiteral("0h 15m"));
    advance(0.2);
    EXPECT_FALSE(model().time().has_value());
}

// A total (code 2) is not the stopped duration: after the two seconds the total shows
// again, not the placeholder.
TEST_F(StatusItemTimeTest, AfterAStopInThePastATotalShowsItsOwnValueAgain)
{
    setCode(2);
    makeStatusItem();
    HVCDTiming* timing = startTimer(a);
    advance(20 * 60);
    ASSERT_TRUE(timerController->stopTiming(timing, 300, HVTimerControllerOSX::AddNoteOverride::NoNote, false, true));
    EXPECT_EQ(model().time(), QStringLiteral("1h 15m"));
    StatusItemDrawing::drawingPass(model(), model().itemWidth());
    advance(2.1);
    EXPECT_EQ(model().time(), QStringLiteral("1h 15m"));
}

TEST_F(StatusItemTimeTest, TheAllTaskTotalsLeaveOutArchivedTasksWhenAsked)
{
    setCode(11);
    makeStatusItem();
    EXPECT_EQ(model().time(), QStringLiteral("8h 45m"));
    b->setIsArchived(true);
    save();
    defaults().setBool(true, HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    model().recalculateTime();
    EXPECT_EQ(model().time(), QStringLiteral("7h 30m"));
}

TEST_F(StatusItemTimeTest, RenamesAndRoundingChangesReachTheItem)
{
    setCode(3);
    makeStatusItem();
    ASSERT_EQ(model().taskName(), QStringLiteral("B"));
    EXPECT_EQ(model().time(), QStringLiteral("0h 15m"));
    b->setTaskName(QStringLiteral("Beta"));
    save();
    EXPECT_EQ(model().taskName(), QStringLiteral("Beta"));
    // Rounded up to 30 minutes per day.
    b->setRounding(130);
    save();
    EXPECT_EQ(model().time(), QStringLiteral("0h 30m"));
}

} // namespace
