// Fetching timings and the time run so far by the running timings.
#include "TimingTestSupport.h"

namespace {

class TimingQueriesTest : public TimingFixture
{
};

TEST_F(TimingQueriesTest, LookupsByUuid)
{
    HVCDTiming* timing = finished(task("A"), utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    EXPECT_EQ(HVCDTiming::getCoreDataTimingWithUUID(timing->uuid(), context()), timing);
    EXPECT_TRUE(HVCDTiming::timingWithUUIDExists(timing->uuid(), context()));
    EXPECT_FALSE(HVCDTiming::timingWithUUIDExists(QStringLiteral("none"), context()));
    // A null and an empty uuid both find no timing.
    EXPECT_EQ(HVCDTiming::getCoreDataTimingWithUUID(QString(), context()), nullptr);
    EXPECT_EQ(HVCDTiming::getCoreDataTimingWithUUID(QStringLiteral(""), context()), nullptr);
    // Without a context the list is nullopt rather than empty, so a caller can tell no answer from
    // no running timings, while the count has just 0 for both.
    EXPECT_FALSE(HVCDTiming::getRunningTimings_inContext(nullptr).has_value());
    EXPECT_EQ(HVCDTiming::numberOfRunningTimings_inContext(nullptr), 0);
}

TEST_F(TimingQueriesTest, RunningAndRecentlyEndedTimings)
{
    HVCDTask* a = task("A");
    HVCDTask* archived = task("Archived");
    archived->setIsArchived(true);
    EXPECT_FALSE(HVCDTiming::aTimerIsRunning_inContext(context()));
    EXPECT_EQ(HVCDTiming::getLastModifiedRunningTiming_inContext(context()), nullptr);
    // Twelve timings ended within the last hour, one before it.
    const Date now = clock().now();
    // The ends run from 2900 s to 1800 s before now, 100 s apart. After the clock moves on by 60 s
    // below, the oldest ended 2960 s ago and is still within the hour, so twelve qualify and the
    // limit of ten has something to cut.
    for (int i = 0; i < 12; ++i)
        finished(a, now.addingTimeInterval(-3000 + i * 100), now.addingTimeInterval(-2900 + i * 100));
    finished(archived, now.addingTimeInterval(-7200), now.addingTimeInterval(-3601));
    HVCDTiming* older = running(a);
    clock().advance(60);
    HVCDTiming* newer = running(archived);

    EXPECT_TRUE(HVCDTiming::aTimerIsRunning_inContext(context()));
    EXPECT_EQ(HVCDTiming::numberOfRunningTimings_inContext(context()), 2);
    // The timing started 60 s later comes first. It belongs to the archived task, which shows that
    // the queries for running timings do not filter by archive.
    EXPECT_EQ(HVCDTiming::getRunningTimingsSortedByLastModified_inContext(context()),
              (QList<HVCDTiming*>{newer, older}));
    EXPECT_EQ(HVCDTiming::getLastModifiedRunningTiming_inContext(context()), newer);
    EXPECT_EQ(HVCDTiming::getLastModifiedTiming_inContext(context()), newer);
    EXPECT_EQ(HVCDTiming::startDateOfLastModifiedRunningTiming_inContext(context()), newer->startDate());
    const auto recent = HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(context());
    ASSERT_TRUE(recent.has_value());
    ASSERT_EQ(recent->size(), 10);
    // The newest of the twelve, i = 11, ended at -2900 + 1100 = -1800.
    EXPECT_EQ(recent->first()->endDate(), now.addingTimeInterval(-1800));
    for (const HVCDTiming* t : *recent)
        EXPECT_FALSE(t->running());
    // Twelve recent ones, the one of the archived task and the two running make 15. Two of these
    // belong to the archived task, which leaves the 13 of the next check.
    EXPECT_EQ(HVCDTiming::numberOfTimings_inContext(context()), 15);
    EXPECT_EQ(HVCDTiming::getAllUnarchivedTimings_inContext(context()).size(), 13);
}

// A context that has not read the timings reads only the running rows for these queries,
// and its own changes count: a timing stopped in memory is not running, one started in
// memory is, and a later read of every timing keeps them as they are in memory.
TEST_F(TimingQueriesTest, RunningTimingsOfAContextThatReadNoTimingYet)
{
    HVCDTask* a = task("A");
    const Date now = clock().now();
    for (int i = 0; i < 5; ++i)
        finished(a, now.addingTimeInterval(-9000 + i * 1000), now.addingTimeInterval(-8500 + i * 1000));
    // Only the uuids are kept, since the timing objects belong to this context and the test goes
    // on in another one.
    const QString stillRunning = running(a)->uuid();
    clock().advance(10);
    const QString stoppedInMemory = running(a)->uuid();
    // The fresh context reads from the store, so the timings have to be written before it is made.
    ASSERT_TRUE(context()->save(nullptr));

    const auto fresh = freshContext();
    const auto found = HVCDTiming::getRunningTimings_inContext(fresh.get());
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 2);
    // The order of the running timings is not promised, so the one to stop is picked by its uuid.
    HVCDTiming* stopping = (*found)[0]->uuid() == stoppedInMemory ? (*found)[0] : (*found)[1];
    ASSERT_EQ(stopping->uuid(), stoppedInMemory);
    // This end date is not saved: the store's row still counts as running, and the query has to
    // let the value in memory win over it.
    stopping->setEndDate(clock().now());
    HVCDTask* b = HVCDTask::createCoreDataTaskWithName(QStringLiteral("B"), false, fresh.get());
    HVCDTiming* started = HVCDTiming::createRunningTimingNowForTask(b, 0, fresh.get());

    const auto again = HVCDTiming::getRunningTimings_inContext(fresh.get());
    ASSERT_TRUE(again.has_value());
    QStringList uuids;
    for (const HVCDTiming* t : *again)
        uuids.append(t->uuid());
    uuids.sort();
    QStringList expected{stillRunning, started->uuid()};
    expected.sort();
    EXPECT_EQ(uuids, expected);
    EXPECT_EQ(HVCDTiming::numberOfRunningTimings_inContext(fresh.get()), 2);
    EXPECT_TRUE(HVCDTiming::aTimerIsRunning_inContext(fresh.get()));
    // Five finished, two saved as running and the one started here make 8. The read brings in the
    // stored row of the stopped timing again, and the count on the next line shows that its
    // unsaved end date survived that.
    EXPECT_EQ(HVCDTiming::getAllTimings_inContext(fresh.get()).size(), 8) << "the rest read once asked for";
    EXPECT_EQ(HVCDTiming::numberOfRunningTimings_inContext(fresh.get()), 2);
}

// The recently ended timings of a context that has not read the timings: only the rows
// that ended in the last hour are read, newest end first, at most ten, and the context's
// own changes count (a timing ended in memory is among them, one moved out of the hour in
// memory is not).
TEST_F(TimingQueriesTest, RecentlyEndedTimingsOfAContextThatReadNoTimingYet)
{
    HVCDTask* a = task("A");
    const Date now = clock().now();
    for (int i = 0; i < 40; ++i) // long ago
        finished(a, now.addingTimeInterval(-90000 - i * 1000), now.addingTimeInterval(-89500 - i * 1000));
    // It ended exactly 3600 s before now, so the hour excludes its own far edge. The limit of ten
    // would hide this row in any case; it is the count of registered objects below that would
    // betray it, with 13 instead of 12.
    finished(a, now.addingTimeInterval(-7200), now.addingTimeInterval(-3600)); // just outside the hour
    QStringList recentUuids;
    // Eleven timings end from 3400 s to 2400 s before now. Each is put in front of the earlier
    // ones, so the list has the order expected from the query, newest end first.
    for (int i = 0; i < 11; ++i)
        recentUuids.prepend(finished(a, now.addingTimeInterval(-3500 + i * 100), now.addingTimeInterval(-3400 + i * 100))->uuid());
    const QString runningUuid = running(a)->uuid();
    finished(a, now.addingTimeInterval(100), now.addingTimeInterval(200)); // ends later than now
    ASSERT_TRUE(context()->save(nullptr));

    const auto fresh = freshContext();
    // The difference is measured, not the bare count, so objects that the context may hold from
    // the start don't matter.
    const qsizetype before = fresh->registeredObjectCount();
    const auto found = HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(fresh.get());
    ASSERT_TRUE(found.has_value());
    QStringList uuids;
    for (const HVCDTiming* t : *found)
        uuids.append(t->uuid());
    EXPECT_EQ(uuids, recentUuids.mid(0, 10));
    // The eleven rows of the hour and their task, not the other 43 timings.
    EXPECT_LE(fresh->registeredObjectCount() - before, 12);

    // Changes in memory count: the running timing ends now, the newest recent one moves back.
    const auto runningNow = HVCDTiming::getRunningTimings_inContext(fresh.get());
    // The size is asserted before the element is taken, since indexing an empty list would be out
    // of range.
    ASSERT_TRUE(runningNow && runningNow->size() == 1);
    (*runningNow)[0]->setEndDate(now);
    (*found)[0]->setEndDate(now.addingTimeInterval(-5000));
    const auto again = HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(fresh.get());
    ASSERT_TRUE(again.has_value());
    uuids.clear();
    for (const HVCDTiming* t : *again)
        uuids.append(t->uuid());
    // The running timing now ends at the present moment and leads the list, and the former newest
    // has left the hour. Eleven still qualify, so the limit takes the running one and entries 1 to
    // 9, and entry 10 drops out.
    EXPECT_EQ(uuids, QStringList{runningUuid} + recentUuids.mid(1, 9));
}

TEST_F(TimingQueriesTest, StartRangeIncludesBothEnds)
{
    HVCDTask* a = task("A");
    HVCDTask* archived = task("Archived");
    const Date from = utcDate(2017, 3, 1, 0);
    const Date to = utcDate(2017, 3, 2, 0);
    // The timing at the end of the range is made first, so the expected order shows a sort by
    // start date and not by creation. One second past the range is already outside.
    HVCDTiming* last = finished(a, to, to.addingTimeInterval(60));
    HVCDTiming* firstOne = finished(a, from, from.addingTimeInterval(60));
    finished(a, to.addingTimeInterval(1), to.addingTimeInterval(60));
    HVCDTiming* hidden = finished(archived, from.addingTimeInterval(5), from.addingTimeInterval(60));
    archived->setIsArchived(true);
    EXPECT_EQ(HVCDTiming::getAllTimingsWithStartDatesBetween(from, to, true, context()),
              (QList<HVCDTiming*>{firstOne, hidden, last}));
    EXPECT_EQ(HVCDTiming::getAllTimingsWithStartDatesBetween(from, to, false, context()),
              (QList<HVCDTiming*>{firstOne, last}));
}

TEST_F(TimingQueriesTest, TimeRunSoFarSkipsArchivedTasksAndFutureStarts)
{
    HVCDTask* a = task("A");
    HVCDTask* archived = task("Archived");
    running(a);
    HVCDTiming* future = running(a);
    // The start lies 100 s ahead and the clock moves on by only 99.5 s, so at the time of the
    // query it is still half a second in the future. It has to add 0, not a negative half second.
    future->setStartDate(clock().now().addingTimeInterval(100));
    running(archived);
    archived->setIsArchived(true);
    // A timing from running() is half a second long at once, so 99.5 s more give a round 100 s.
    // The two tasks then make 200, and 100 without the archived one.
    clock().advance(99.5);
    EXPECT_DOUBLE_EQ(HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(false, context()), 200);
    EXPECT_DOUBLE_EQ(HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(true, context()), 100);
    EXPECT_DOUBLE_EQ(HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(true, nullptr), 0);
}

TEST_F(TimingQueriesTest, CurrentPeriodCountsFromThePeriodsStart)
{
    // Weeks begin on Monday, days at 04:00. Started Sunday 12 March 23:00, now Monday 05:00.
    const Calendar mondays(QTimeZone::utc(), 2, 4);
    ScopedWorkingCalendar pinned(mondays);
    // The hour at which days begin is set here as well as in the pinned calendar, and both say
    // 04:00. The period starts expected below rest on that hour.
    setNewDayHour(4);
    clock().setNow(utcDate(2017, 3, 12, 23, 0));
    running(task("A"));
    clock().setNow(utcDate(2017, 3, 13, 5, 0));
    // The lambda takes a bare number, so that a code such as 7, which is counted like today, can
    // be tried as well.
    const auto period = [this](qint64 code) {
        return HVCDTiming::getTimeOfAllRunningTimingsForMenuBarCustomDuration(HVPeriod(code), false, context());
    };
    EXPECT_DOUBLE_EQ(period(1), 3600) << "from Monday 04:00, the week's start";
    EXPECT_DOUBLE_EQ(period(0), 3600) << "from 04:00, the day's start";
    EXPECT_DOUBLE_EQ(period(7), 3600) << "other codes count today";
    // The timing runs from half a second before Sunday 23:00 to Monday 05:00, which is 6 hours and
    // 0.5 s. For a period that began earlier nothing is cut off.
    EXPECT_DOUBLE_EQ(period(2), 6 * 3600 + 0.5) << "the month began before the start";
    EXPECT_DOUBLE_EQ(period(3), 6 * 3600 + 0.5);
    EXPECT_DOUBLE_EQ(
        HVCDTiming::getTimeOfAllRunningTimingsForMenuBarCustomDuration(HVPeriod::ThisWeek, false, nullptr), 0);
}

TEST_F(TimingQueriesTest, RangeOfDaysCutsTheRunningTimings)
{
    // Started 3 March 22:00, now 5 March 12:00.
    clock().setNow(utcDate(2017, 3, 3, 22, 0));
    running(task("A"));
    clock().setNow(utcDate(2017, 3, 5, 12, 0));
    // Both days belong to the range. The time counted runs from the later of the timing's start
    // and the first day's start to the earlier of now and the end of the last day: for days 3 to 4
    // that is 2 hours and 0.5 s of 3 March plus the 24 hours of 4 March.
    const auto range = [this](int firstDay, int lastDay) {
        return HVCDTiming::getTimeOfAllRunningTimingsBetweenHVDate(
            dayNumber(2017, 3, firstDay), dayNumber(2017, 3, lastDay), false, context());
    };
    EXPECT_DOUBLE_EQ(range(3, 5), 38 * 3600 + 0.5) << "the whole run";
    EXPECT_DOUBLE_EQ(range(3, 4), 26 * 3600 + 0.5) << "from the start to the end of the last day";
    EXPECT_DOUBLE_EQ(range(4, 4), 24 * 3600) << "a whole day inside the run";
    EXPECT_DOUBLE_EQ(range(5, 9), 12 * 3600) << "from the first day's start to now";
    // When the range ends before the timing starts the result is 0, not a negative length.
    EXPECT_DOUBLE_EQ(range(1, 2), 0);
}

TEST_F(TimingQueriesTest, PartOfADayGrowsWithTheClockWhileRunning)
{
    HVCDTiming* timing = running(task("A"));
    EXPECT_DOUBLE_EQ(timing->getDurationWithinHVDate(dayNumber(2017, 3, 5)), 0.5);
    clock().advance(100);
    EXPECT_DOUBLE_EQ(timing->getDurationWithinHVDate(dayNumber(2017, 3, 5)), 100.5);
    // The run began on 5 March, so the day before has no part in it, however far the clock moves.
    EXPECT_DOUBLE_EQ(timing->getDurationWithinHVDate(dayNumber(2017, 3, 4)), 0);
}

TEST_F(TimingQueriesTest, SettingTheStartSavesWhenAsked)
{
    HVCDTiming* timing = finished(task("A"), utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    const int saves = app.saves;
    timing->setStartDateTo(utcDate(2017, 3, 4, 9), false);
    EXPECT_EQ(app.saves, saves);
    // The timing is on both days at once although nothing was saved: its sets follow the new start
    // and don't wait for a save.
    EXPECT_EQ(daysOf(timing), (std::vector<qint64>{dayNumber(2017, 3, 4), dayNumber(2017, 3, 5)}));
    timing->setStartDateTo(utcDate(2017, 3, 5, 8), true);
    // One save is enough for the move back, and the context has no changes left after it, so the
    // timing's rearranged sets went with that same save.
    EXPECT_EQ(app.saves, saves + 1);
    EXPECT_FALSE(context()->hasChanges());
}

class TaskTotalsTest : public TimingFixture
{
};

TEST_F(TaskTotalsTest, TotalsAddOnlyTheLeavesTimeOfThePeriod)
{
    HVCDTask* top = task("Top");
    HVCDTask* middle = child("Middle", top);
    HVCDTask* leaf = child("Leaf", middle);
    HVCDTask* single = child("Single", top);
    finished(top, utcDate(2017, 3, 5, 6), utcDate(2017, 3, 5, 7)); // a parent's own time never counts
    finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 9, 1));
    finished(single, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 9, 30)); // Friday of the week before
    finished(single, utcDate(2017, 2, 27, 9), utcDate(2017, 2, 27, 10));
    // The argument decides whether running timings are left out, whatever the method's name says:
    // false counts them too. None is running yet, so the totals here come from finished timings
    // alone.
    EXPECT_DOUBLE_EQ(top->getTimeTodayExcludingRunningTimings(false), 60);
    // 5 March 2017 is a Sunday and so the first day of its week. Friday's half hour therefore
    // counts for the month but not for the week, and the hour on 27 February only for the year.
    EXPECT_DOUBLE_EQ(top->getTimeThisWeekExcludingRunningTimings(false), 60) << "weeks begin on Sunday";
    EXPECT_DOUBLE_EQ(top->getTimeThisMonthExcludingRunningTimings(false), 60 + 1800);
    EXPECT_DOUBLE_EQ(top->getTimeThisYearExcludingRunningTimings(false), 60 + 1800 + 3600);

    // With code 115 the leaf's 60 s count as 900 in the parent's total. With code 15, set below,
    // the same 60 s come back unrounded although the rounding switch is still on.
    leaf->setRounding(115);
    app.rounding = true;
    EXPECT_DOUBLE_EQ(top->getTimeTodayExcludingRunningTimings(false), 900);
    leaf->setRounding(15);
    EXPECT_DOUBLE_EQ(leaf->getTimeTodayExcludingRunningTimings(false), 60);

    running(leaf);
    clock().advance(99.5);
    // The 60 finished seconds plus the 100 s of the running timing; passing true on the next line
    // leaves just the 60.
    EXPECT_DOUBLE_EQ(leaf->getTimeTodayExcludingRunningTimings(false), 160);
    EXPECT_DOUBLE_EQ(leaf->getTimeTodayExcludingRunningTimings(true), 60);
    // Archiving the middle task also takes its leaf's time out of the total of the top task.
    // Single has nothing on 5 March, so 0 remains. The second check asks the archived task itself,
    // whose total is 0 as well.
    middle->setIsArchived(true);
    EXPECT_DOUBLE_EQ(
        top->getTimeBetweenStartHVDate(dayNumber(2017, 3, 5), dayNumber(2017, 3, 5),
                                       {.excludingArchivedTasks = true}),
        0);
    EXPECT_DOUBLE_EQ(
        middle->getTimeBetweenStartHVDate(dayNumber(2017, 3, 5), dayNumber(2017, 3, 5),
                                          {.excludingArchivedTasks = true}),
        0);
}

} // namespace

namespace {

TEST_F(TaskTotalsTest, TotalsFollowRollbackAndUndo)
{
    HVCDTask* leaf = task("Leaf");
    finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    // The save gives the rollback a state to return to, in which the first hour exists and the
    // later half hour does not.
    context()->save();
    const auto total = [leaf] {
        return leaf->getTimeBetweenStartHVDate(dayNumber(2017, 3, 1), dayNumber(2017, 3, 5), {});
    };
    EXPECT_DOUBLE_EQ(total(), 3600);
    finished(leaf, utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 9, 30));
    // The new timing lies on another day within the range, so the total has to take in a set made
    // after it was first computed: 3600 + 1800.
    EXPECT_DOUBLE_EQ(total(), 5400);
    context()->rollback();
    EXPECT_DOUBLE_EQ(total(), 3600);

    GroupUndoManager undo(&scheduler());
    context()->setUndoManager(&undo);
    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Add Timing"));
    finished(leaf, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 9, 15));
    // The changes are processed while the group is still open, so the undo below takes the new
    // timing back as one step, and the 900 s of its day with it.
    context()->processPendingChanges();
    undo.endUndoGrouping();
    EXPECT_DOUBLE_EQ(total(), 4500);
    undo.undo();
    EXPECT_DOUBLE_EQ(total(), 3600);
    // The undo manager is local to the test while the context belongs to the fixture, so it is
    // detached before it goes out of scope.
    context()->setUndoManager(nullptr);
}

} // namespace
