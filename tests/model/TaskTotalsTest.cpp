// A task's time totals: the leaves' timing sets over periods and ranges, rounded or not,
// with or without running timings and archived tasks.
#include "TaskTreeFixture.h"

#include "model/records/HVUserDefaults2.h"

namespace {

// Puts finished and running timings on the fixture's small task tree, then asks its tasks for
// their totals, which add up the time of the leaves below them. The helpers start each timing at
// 09:00, so a test only picks a task, a day and an amount. Most amounts are distinct powers of
// two, so a wrong sum shows which timing was missed or added. Totals also depend on the test
// clock, the new-day hour, the rounding switch and the archived flags, so these must be set before
// a total is read.
constexpr double kHour = 3600.0;

// Now is Sunday 2017-03-05 12:00 UTC (en_US weeks begin on Sunday).
class TaskTimeTotalsTest : public TaskTreeFixture
{
protected:
    // `hours` hours of `task` starting at 09:00 of a day.
    void hours(HVCDTask* task, int y, int m, int d, double hours)
    {
        // Nine o'clock lies after the new-day hour of 4 used below, so the timing stays on the
        // date given.
        const Date start = utcDate(y, m, d, 9);
        finished(task, start, start.addingTimeInterval(hours * kHour));
    }
    void minutes(HVCDTask* task, int y, int m, int d, double minutes)
    {
        hours(task, y, m, d, minutes / 60.0);
    }
    static qint64 day(int y, int m, int d) { return dayNumber(y, m, d); }
};

TEST_F(TaskTimeTotalsTest, OnlyLeavesCarryTime)
{
    hours(a1, 2017, 3, 5, 1);
    hours(a2, 2017, 3, 5, 2);
    hours(b, 2017, 3, 5, 4);
    hours(a, 2017, 3, 5, 8);    // time on tasks that have children never counts
    hours(p, 2017, 3, 5, 16);
    // 1 + 2 + 4; counting the 8 on A would give 15, the 16 on P 23.
    EXPECT_DOUBLE_EQ(p->getTimeTodayExcludingRunningTimings(false), 7 * kHour);
    EXPECT_DOUBLE_EQ(a->getTimeTodayExcludingRunningTimings(false), 3 * kHour);
    EXPECT_DOUBLE_EQ(b->getAllTimeExcludingRunningTimings(false), 4 * kHour);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingRunningTimings(false), 7 * kHour);
}

TEST_F(TaskTimeTotalsTest, PeriodsAndTheMenuBarCodes)
{
    minutes(b, 2017, 3, 4, 1);      // Saturday of last week
    minutes(b, 2017, 3, 5, 2);      // today, the week's first day
    minutes(b, 2017, 3, 11, 4);     // the week's last day
    minutes(b, 2017, 3, 12, 8);     // next week
    minutes(b, 2017, 3, 31, 16);    // the month's last day
    minutes(b, 2017, 2, 28, 32);    // last month
    minutes(b, 2017, 12, 31, 64);   // the year's last day
    minutes(b, 2016, 12, 31, 128);  // last year

    // Each day holds its own power of two of minutes.
    EXPECT_DOUBLE_EQ(b->getTimeTodayExcludingRunningTimings(false), 2 * 60.0);
    // 2 + 4: the Saturday before and the Sunday after lie outside the week of 5 to 11 March.
    EXPECT_DOUBLE_EQ(b->getTimeThisWeekExcludingRunningTimings(false), 6 * 60.0);
    // 1 + 2 + 4 + 8 + 16: the period runs to the month's end, so days still to come count too.
    EXPECT_DOUBLE_EQ(b->getTimeThisMonthExcludingRunningTimings(false), 31 * 60.0);
    // The month's 31 plus February's 32 and the 64 of 31 December; only the 128 of 2016 stays out.
    EXPECT_DOUBLE_EQ(b->getTimeThisYearExcludingRunningTimings(false), 127 * 60.0);
    EXPECT_DOUBLE_EQ(b->getAllTimeExcludingRunningTimings(false), 255 * 60.0);

    struct Case
    {
        qint64 code;
        double minutes;
    };
    // Codes 0 to 3 give today, week, month and year. The codes 7 and -1 yield the same 2 minutes
    // as today.
    for (const Case& c : QList<Case>{{0, 2}, {1, 6}, {2, 31}, {3, 127}, {7, 2}, {-1, 2}}) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(p->getTimeForMenuBarCustomDuration(HVPeriod(c.code), false), c.minutes * 60.0);
    }
}

TEST_F(TaskTimeTotalsTest, TheNewDayHourCutsThePeriods)
{
    // Must come before the timings are made, because a timing stores its new-day offset when it is
    // created.
    setNewDayHour(4);
    finished(b, utcDate(2017, 3, 5, 2), utcDate(2017, 3, 5, 3));   // belongs to the 4th
    hours(b, 2017, 3, 5, 2);
    EXPECT_DOUBLE_EQ(b->getTimeTodayExcludingRunningTimings(false), 2 * kHour);
    // Moving only the clock changes which day is today: at 03:30 it is still the 4th, which holds
    // the one hour from 02:00 to 03:00.
    clock().setNow(utcDate(2017, 3, 5, 3, 30));
    EXPECT_DOUBLE_EQ(b->getTimeTodayExcludingRunningTimings(false), 1 * kHour) << "still the 4th before 4 o'clock";
}

TEST_F(TaskTimeTotalsTest, RangesIncludeBothEnds)
{
    hours(b, 2017, 3, 1, 1);
    hours(b, 2017, 3, 2, 2);
    hours(b, 2017, 3, 3, 4);
    struct Case
    {
        qint64 first;
        qint64 last;
        double hours;
    };
    // The whole span gives 1 + 2 + 4, and equal ends give that single day. A first day after the
    // last gives 0 rather than an error, and very wide bounds work as an open range.
    for (const Case& c : QList<Case>{{day(2017, 3, 1), day(2017, 3, 3), 7},
                                     {day(2017, 3, 2), day(2017, 3, 2), 2},
                                     {day(2017, 3, 3), day(2017, 3, 1), 0},
                                     {0, 99999999, 7},
                                     {day(2017, 4, 1), day(2017, 4, 30), 0}}) {
        SCOPED_TRACE(c.first);
        EXPECT_DOUBLE_EQ(p->getTimeBetweenStartHVDate(c.first, c.last, {}), c.hours * kHour);
    }
}

TEST_F(TaskTimeTotalsTest, RoundingFollowsTheApplicationSwitch)
{
    finished(b, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 9, 1));
    // Rounding is set on the leaf alone. Its one minute becomes 900 seconds once the switch is on,
    // and P's totals take up the rounded value.
    b->setRounding(115);
    app.rounding = true;
    EXPECT_DOUBLE_EQ(b->getTimeTodayExcludingRunningTimings(false), 900);
    EXPECT_DOUBLE_EQ(p->getTimeTodayExcludingRunningTimings(true), 900);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingRunningTimings(false), 900);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingArchivedDescendants(), 60) << "never rounded";
    EXPECT_DOUBLE_EQ(p->getTimeConsideringArchivedStateBetweenStartHVDate(0, 99999999, context()), 60);
    b->setRounding(15);
    // With the switch off, B's rounding setting has no effect and the plain 60 seconds return.
    app.rounding = false;
    EXPECT_DOUBLE_EQ(b->getTimeTodayExcludingRunningTimings(false), 60);
}

TEST_F(TaskTimeTotalsTest, RunningTimingsCountUnlessExcluded)
{
    hours(b, 2017, 3, 5, 1);
    running(a1);
    // A running timing starts half a second before its creation, so after 600 seconds it has run
    // for 600.5.
    clock().setNow(clock().now().addingTimeInterval(600));
    EXPECT_DOUBLE_EQ(p->getTimeTodayExcludingRunningTimings(true), kHour);
    EXPECT_NEAR(p->getTimeTodayExcludingRunningTimings(false), kHour + 600.5, 0.01);
    EXPECT_NEAR(p->getTimeForMenuBarCustomDuration(HVPeriod::Today, false), kHour + 600.5, 0.01);
    EXPECT_NEAR(p->getAllTimeExcludingArchivedDescendants(), kHour + 600.5, 0.01);
    app.rounding = true;
    // B's full hour is unchanged by this rounding, so any difference in the totals below would
    // come from the running timing on A1.
    b->setRounding(115);
    EXPECT_DOUBLE_EQ(p->getTimeTodayExcludingRunningTimings(true), kHour);
    EXPECT_NEAR(p->getTimeTodayExcludingRunningTimings(false), kHour + 600.5, 0.01);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingRunningTimings(true), kHour);
    EXPECT_NEAR(p->getAllTimeExcludingRunningTimings(false), kHour + 600.5, 0.01);
}

TEST_F(TaskTimeTotalsTest, ArchivedTasksInTheRangedTotals)
{
    hours(a1, 2017, 3, 5, 1);
    hours(a2, 2017, 3, 5, 2);
    hours(b, 2017, 3, 5, 4);
    const qint64 today = day(2017, 3, 5);

    a2->setIsArchived(true);
    // A2's 2 hours drop out of the 7; without the option, the next check keeps them.
    EXPECT_DOUBLE_EQ(p->getTimeBetweenStartHVDate(today, today, {.excludingArchivedTasks = true}), 5 * kHour);
    EXPECT_DOUBLE_EQ(p->getTimeBetweenStartHVDate(today, today, {}), 7 * kHour);
    EXPECT_DOUBLE_EQ(p->getTimeThisWeekExcludingRunningTimings(false), 7 * kHour) << "periods count archived tasks";
    // The second argument leaves out archived tasks, unlike the plain period total above.
    EXPECT_DOUBLE_EQ(p->getTimeForMenuBarCustomDuration(HVPeriod::Today, true), 5 * kHour);

    // A1 is not archived itself, but its hour goes as well, so only B's 4 remain.
    a->setIsArchived(true);
    EXPECT_DOUBLE_EQ(p->getTimeBetweenStartHVDate(today, today, {.excludingArchivedTasks = true}), 4 * kHour)
        << "an archived child is skipped with its children";
    // The task asked is tested too: an archived P gives 0 for the range, while its all-time total
    // keeps the 7.
    p->setIsArchived(true);
    EXPECT_DOUBLE_EQ(p->getTimeBetweenStartHVDate(today, today, {.excludingArchivedTasks = true}), 0);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingRunningTimings(false), 7 * kHour);
}

TEST_F(TaskTimeTotalsTest, AllTimeWithoutArchivedDescendants)
{
    hours(a1, 2017, 3, 5, 1);
    hours(a2, 2017, 3, 5, 2);
    hours(b, 2017, 3, 5, 4);
    a->setIsArchived(true);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingArchivedDescendants(), 7 * kHour)
        << "a child with children is not tested itself";
    a2->setIsArchived(true);
    b->setIsArchived(true);
    // Only A1's hour is left. It still counts although its parent A is archived, since this total
    // looks at the flag of the leaves.
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingArchivedDescendants(), 1 * kHour);
    EXPECT_DOUBLE_EQ(b->getAllTimeExcludingArchivedDescendants(), 4 * kHour) << "an archived leaf counts for itself";
}

TEST_F(TaskTimeTotalsTest, TimeByTheShowTasksMode)
{
    hours(a1, 2017, 3, 5, 1);
    hours(a2, 2017, 3, 5, 2);
    hours(b, 2017, 3, 5, 4);
    hours(b, 2017, 3, 6, 8);
    a2->setIsArchived(true);
    const qint64 today = day(2017, 3, 5);
    struct Case
    {
        qint64 mode;
        double hours;
    };
    // With A2 archived, mode 2 gives 1 + 4, mode 1 only A2's 2, and modes 3 and 0 all 7. B's 8
    // hours on the 6th lie outside the range.
    for (const Case& c : QList<Case>{{2, 5}, {1, 2}, {3, 7}, {0, 7}}) {
        SCOPED_TRACE(c.mode);
        // The mode is a stored setting and not an argument, so it has to be set before each call.
        HVUserDefaults2::setShowTasks(HVShowTasks(c.mode));
        EXPECT_DOUBLE_EQ(p->getTimeConsideringArchivedStateBetweenStartHVDate(today, today, nullptr),
                         c.hours * kHour);
    }
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    // 4 + 8: the next day number takes in the 6th.
    EXPECT_DOUBLE_EQ(b->getTimeConsideringArchivedStateBetweenStartHVDate(today, today + 1, nullptr), 12 * kHour);
}

TEST_F(TaskTimeTotalsTest, NothingToAddGivesZero)
{
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingRunningTimings(false), 0);
    EXPECT_DOUBLE_EQ(p->getTimeForMenuBarCustomDuration(HVPeriod::ThisYear, true), 0);
    EXPECT_DOUBLE_EQ(p->getAllTimeExcludingArchivedDescendants(), 0);
    context()->setDelegate(nullptr);
    hours(b, 2017, 3, 5, 1);
    EXPECT_DOUBLE_EQ(b->getTimeTodayExcludingRunningTimings(false), kHour) << "no delegate: days begin at midnight";
}

} // namespace
