// Creating, stopping and editing timings, and the user-script hook.
#include "TimingTestSupport.h"

#include "util/dates/HVCalendar.h"

namespace {

// Follows timings from creation through stopping, editing and deletion, and checks what each step
// leaves behind: the timing's own fields, the day sets it belongs to, its origin, its task's date
// of use, the menu bar hint and the calls to the user script. Time passes only when a test moves
// the fixture's clock, which gives running timings their length and lets delayed script calls go
// out. Several creators are covered, for new, finished and older or current format timings; they
// return null when they refuse their input. Hints and script calls pile up in the shared app
// object, so tests count them.
class TimingLifecycleTest : public TimingFixture
{
protected:
    qint64 today() const { return dayNumber(2017, 3, 5); }
};

TEST_F(TimingLifecycleTest, RunningTimingStartsHalfASecondAgoInTheSetOfItsDay)
{
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    // The calendar is pinned before the timing is made, because a new timing takes its zone from
    // the working calendar.
    ScopedWorkingCalendar pinned(berlin);
    setNewDayHour(4);
    HVCDTask* t = task("Work");
    const Date now = clock().now();
    HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(t, HVCDOrigin::CSVImport, context());
    ASSERT_NE(timing, nullptr);
    EXPECT_TRUE(timing->running());
    // The reference date as end is what a running timing carries in place of a real end.
    EXPECT_EQ(timing->endDate(), Date::referenceDate());
    EXPECT_EQ(timing->startDate(), now.addingTimeInterval(-0.5));
    EXPECT_DOUBLE_EQ(timing->duration(), 0.5);
    EXPECT_EQ(timing->modified(), now);
    EXPECT_EQ(timing->timezone(), QStringLiteral("Europe/Berlin"));
    // The new-day hour is stored in seconds: 4 hours are 14400.
    EXPECT_EQ(timing->newDayOffset(), 4 * 3600);
    EXPECT_FALSE(timing->uuid().isEmpty());
    EXPECT_EQ(timing->task(), t);
    EXPECT_EQ(t->updatedDate(), now);
    ASSERT_NE(timing->origin(), nullptr);
    EXPECT_EQ(timing->origin()->type(), HVCDOrigin::CSVImport);
    ASSERT_EQ(timing->timingSets().size(), 1);
    HVCDTimingSet* set = timing->timingSets().first();
    EXPECT_EQ(timing->firstTimingSet(), set);
    // Noon UTC is 13:00 in Berlin, past the new-day hour of 4, so the timing belongs to 5 March
    // itself.
    EXPECT_EQ(timing->absDay(), today());
    EXPECT_TRUE(set->running());
    // The set's day is written as year, month and day digits, which is a different value from the
    // absolute day number compared above.
    EXPECT_EQ(set->day(), 20170305);
}

TEST_F(TimingLifecycleTest, RunningTimingWithGivenOriginAndWithoutTask)
{
    HVCDOrigin* origin = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(3, context());
    HVCDTiming* timing =
        HVCDTiming::createRunningTimingNowForTask_andOriginObject(task("A"), origin, context());
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(timing->origin(), origin);
    // The count is taken first to show that a refused creation returns null and leaves no
    // half-made timing in the context.
    const qsizetype before = HVCDTiming::numberOfTimings_inContext(context());
    EXPECT_EQ(HVCDTiming::createRunningTimingNowForTask(nullptr, 0, context()), nullptr);
    EXPECT_EQ(HVCDTiming::numberOfTimings_inContext(context()), before);
}

TEST_F(TimingLifecycleTest, RunningTimingWithStartInTheFutureHasNoDuration)
{
    HVCDTiming* timing = running(task("A"));
    // The plain difference would be -60 seconds; a running timing reports 0 instead.
    timing->setStartDate(clock().now().addingTimeInterval(60));
    EXPECT_DOUBLE_EQ(timing->duration(), 0);
}

// One stop with its outcome. The length that matters is ranFor minus secondsAgo: at least 10
// seconds keeps the timing, less deletes it.
struct StopCase
{
    double ranFor;     // seconds from the start to the moment of the stop call
    double secondsAgo; // the argument of the stop
    bool kept;
    double hint; // the status item's hint, 0 for none
};

class TimingStopTest : public TimingLifecycleTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(TimingStopTest, KeepsOnlyTimingsOfTenSecondsOrMore)
{
    const StopCase c = GetParam();
    HVCDTask* t = task("A");
    HVCDTiming* timing = running(t);
    // The start is read from the timing because it lies half a second before the clock. Counting
    // from it makes the run exactly ranFor seconds long.
    const Date start = *timing->startDate();
    clock().setNow(start.addingTimeInterval(c.ranFor));
    HVCDTiming* result = timing->stopThisTimingSecondsAgo(c.secondsAgo);
    auto& hints = app.menubar.view.hints;
    // A timing that is too short is deleted by the stop, which then returns null, so callers must
    // not go on using the old pointer.
    if (!c.kept) {
        EXPECT_EQ(result, nullptr);
        EXPECT_TRUE(timing->isDeleted());
        EXPECT_EQ(numberOfSets(), 0) << "the set of a deleted timing goes with it";
        EXPECT_TRUE(hints.empty());
        return;
    }
    ASSERT_EQ(result, timing);
    EXPECT_FALSE(timing->running());
    EXPECT_EQ(timing->endDate(), clock().now().addingTimeInterval(-c.secondsAgo));
    EXPECT_EQ(timing->modified(), clock().now());
    double stored = 0;
    // A long timing is spread over the sets of several days, as with 400000 seconds, so only the
    // sum of its sets equals the whole length. No set may still count as running.
    for (const HVCDTimingSet* set : timing->timingSets()) {
        stored += set->durationExcludingRunningTimings();
        EXPECT_FALSE(set->running());
    }
    EXPECT_DOUBLE_EQ(stored, c.ranFor - c.secondsAgo);
    // The hint carries the length that was kept, so 7200 seconds stopped 300 ago show 6900.
    if (c.hint > 0) {
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_DOUBLE_EQ(hints.front(), c.hint);
        EXPECT_EQ(app.menubar.view.updates, 1);
    } else {
        EXPECT_TRUE(hints.empty());
    }
}

// The limit is tried from both sides: 9 and 100 - 91 = 9 are dropped, 10 and 100 - 90 = 10 are
// kept. Stops at the present moment give no hint, and neither does the 399990 second timing,
// although it was stopped 10 seconds ago.
INSTANTIATE_TEST_SUITE_P(Stops, TimingStopTest,
                         ::testing::Values(StopCase{9, 0, false, 0}, StopCase{10, 0, true, 0},
                                           StopCase{7200, 0, true, 0}, StopCase{7200, 300, true, 6900},
                                           StopCase{100, 91, false, 0}, StopCase{100, 90, true, 10},
                                           StopCase{400000, 10, true, 0}));

TEST_F(TimingLifecycleTest, StoppingANonRunningTimingChangesNothing)
{
    HVCDTiming* timing = finished(task("A"), utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    // Null here does not mean deleted: the timing stays and its end is unchanged.
    EXPECT_EQ(timing->stopThisTimingNow(), nullptr);
    EXPECT_EQ(timing->endDate(), utcDate(2017, 3, 5, 10));
}

TEST_F(TimingLifecycleTest, StopOnADateEndsThere)
{
    HVCDTiming* timing = running(task("A"));
    clock().advance(3600);
    ASSERT_EQ(timing->stopThisTimingOn(clock().now().addingTimeInterval(-600)), timing);
    EXPECT_EQ(timing->endDate(), clock().now().addingTimeInterval(-600));
    ASSERT_EQ(app.menubar.view.hints.size(), 1u);
    // 3600 seconds on the clock plus the half second before creation, less the 600 cut off at the
    // end.
    EXPECT_DOUBLE_EQ(app.menubar.view.hints.front(), 3000.5);
}

TEST_F(TimingLifecycleTest, UserScriptHearsStartAndStopAfterAFifthOfASecond)
{
    app.scriptFound = true;
    HVCDTiming* timing = running(task("A"));
    const QString uuid = timing->uuid();
    // Nothing goes out at the start itself; the call waits for the clock to reach 0.2 seconds,
    // tried just before at 0.19 and then on the mark.
    EXPECT_TRUE(app.scriptCalls.empty());
    clock().advance(0.19);
    EXPECT_TRUE(app.scriptCalls.empty());
    clock().advance(0.01);
    ASSERT_EQ(app.scriptCalls.size(), 1u);
    EXPECT_EQ(app.scriptCalls[0], std::make_pair(QStringLiteral("timerStartedForTiming"), uuid));

    // The timing must pass ten seconds, or the stop would delete it and no stop call would follow.
    clock().advance(60);
    timing->stopThisTimingNow();
    clock().advance(0.2);
    ASSERT_EQ(app.scriptCalls.size(), 2u);
    EXPECT_EQ(app.scriptCalls[1], std::make_pair(QStringLiteral("timerStoppedForTiming"), uuid));
}

TEST_F(TimingLifecycleTest, UserScriptIsNotToldOfADeletedTimingNorWithoutAScript)
{
    app.scriptFound = true;
    HVCDTiming* timing = running(task("A"));
    const QString uuid = timing->uuid();
    clock().advance(5); // the start call went out; the timing is too short to keep
    ASSERT_EQ(app.scriptCalls.size(), 1u);
    // At 5.5 seconds the timing is deleted, so the script hears of its start but not of its stop.
    EXPECT_EQ(timing->stopThisTimingNow(), nullptr);
    // The start call carries its own copy of the uuid even when the timing is gone by then.
    HVCDTiming* second = running(task("B"));
    const QString secondUuid = second->uuid();
    // This stop comes before the fifth of a second is over, so the timing is already gone when its
    // start call goes out.
    second->stopThisTimingNow();
    clock().advance(1);
    // One start call for each of the two timings, and no stop call for either.
    ASSERT_EQ(app.scriptCalls.size(), 2u);
    EXPECT_EQ(app.scriptCalls[1], std::make_pair(QStringLiteral("timerStartedForTiming"), secondUuid));

    app.scriptFound = false;
    running(task("C"));
    // Enough time for a delayed call to go out; the count stays at 2 because no script is found.
    clock().advance(1);
    EXPECT_EQ(app.scriptCalls.size(), 2u);
}

TEST_F(TimingLifecycleTest, FinishedTimingKeepsItsFieldsAndRejectsReversedSpans)
{
    setNewDayHour(2);
    HVCDTask* t = task("A");
    const Date start = utcDate(2017, 3, 1, 9);
    // The uuid is given here and must be kept. An empty one, as in the timing made further down,
    // is replaced by a new uuid.
    HVCDTiming* timing = HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(600),
                                                                       t, QStringLiteral("Call"), 2,
                                                                       QStringLiteral("GIVEN"), context());
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(timing->uuid(), QStringLiteral("GIVEN"));
    EXPECT_EQ(timing->note(), QStringLiteral("Call"));
    // A finished timing counts as modified at its end, not at the clock's present time.
    EXPECT_EQ(timing->modified(), start.addingTimeInterval(600));
    EXPECT_EQ(timing->newDayOffset(), 7200);
    EXPECT_EQ(timing->timezone(), QString::fromUtf8(HVCalendar::hvCalendar().timeZone().id()));
    EXPECT_EQ(timing->origin()->type(), 2);
    EXPECT_EQ(daysOf(timing), std::vector<qint64>{dayNumber(2017, 3, 1)});

    HVCDTiming* empty = finished(t, start, start);
    ASSERT_NE(empty, nullptr) << "a start equal to the end is accepted";
    EXPECT_TRUE(empty->note().isNull());
    EXPECT_FALSE(empty->uuid().isEmpty());
    // One second of reversal is enough to be refused. A missing start or a missing task also gives
    // null.
    EXPECT_EQ(finished(t, start.addingTimeInterval(1), start), nullptr);
    EXPECT_EQ(HVCDTiming::createCoreDataTimingWithStartDate(std::nullopt, start, t, {}, 0, {}, context()),
              nullptr);
    EXPECT_EQ(finished(nullptr, start, start), nullptr);
}

TEST_F(TimingLifecycleTest, OlderFormatTimingTakesAFixedZoneAndItsNewDayFromTheMaxDate)
{
    HVCDTask* t = task("A");
    const Date start = utcDate(2017, 3, 1, 9);
    const Date end = start.addingTimeInterval(600);
    // Offset -1 counts as GMT; the 4000-01-01 mark means no max date.
    HVCDTiming* gmt = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
        start, end, Date::fromTimeIntervalSince1970(64060588800.0), -1, t, {}, QStringLiteral("V1"),
        qint64(1), 7, context());
    ASSERT_NE(gmt, nullptr);
    // The zone is checked through its offset from GMT, so the test does not depend on how the
    // fixed zone is named.
    EXPECT_EQ(Calendar(Calendar::timeZoneWithName(gmt->timezone())).offsetFromGMT(start), 0);
    EXPECT_EQ(gmt->newDayOffset(), 0);
    EXPECT_EQ(gmt->billing(), 7);
    EXPECT_EQ(gmt->origin()->type(), 1);
    EXPECT_EQ(gmt->modified(), end);

    // A max date at 04:30:15.8 in a zone two hours east of GMT: the day begins at 04:30:15.
    HVCDOrigin* origin = HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(3, context());
    // An origin object is passed here where the call above passes a type number, and the timing
    // must keep that very object.
    HVCDTiming* east = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
        start, end, utcDate(2017, 3, 1, 2, 30).addingTimeInterval(15.8), 7200, t, QStringLiteral("n"),
        QStringLiteral("V2"), origin, 0, context());
    ASSERT_NE(east, nullptr);
    // 16215 seconds: the max date is read in the timing's own zone and its fraction of a second is
    // cut off, not rounded up.
    EXPECT_EQ(east->newDayOffset(), 4 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(Calendar(Calendar::timeZoneWithName(east->timezone())).offsetFromGMT(start), 7200);
    EXPECT_EQ(east->origin(), origin);

    // The type is written as qint64(0) because a plain 0 could also be taken for a null origin
    // pointer.
    HVCDTiming* noMax = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
        start, end, std::nullopt, 3600, t, {}, QStringLiteral("V3"), qint64(0), 0, context());
    EXPECT_EQ(noMax->newDayOffset(), 0);
    // Unlike the creator for finished timings, this one refuses an empty uuid instead of making
    // one.
    EXPECT_EQ(HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andMaxDate(
                  start, end, std::nullopt, 0, t, {}, QString(), qint64(0), 0, context()),
              nullptr)
        << "the older formats always carry a uuid";
}

TEST_F(TimingLifecycleTest, CurrentFormatTimingKeepsItsZoneAndOffset)
{
    const Calendar tokyo(QTimeZone("Asia/Tokyo"));
    // Tokyo differs from the New York zone given below, so the test can tell a kept zone from one
    // taken from the working calendar.
    ScopedWorkingCalendar pinned(tokyo);
    HVCDTask* t = task("A");
    const Date start = utcDate(2017, 3, 1, 9);
    HVCDTiming* own = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
        start, start.addingTimeInterval(60), 3600, QStringLiteral("America/New_York"), t, {},
        QStringLiteral("X1"), qint64(0), 0, context());
    EXPECT_EQ(own->timezone(), QStringLiteral("America/New_York"));
    EXPECT_EQ(own->newDayOffset(), 3600);
    // An empty zone name falls back to the working calendar's zone.
    HVCDTiming* current = HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
        start, start.addingTimeInterval(60), 0, QString(), t, {}, QStringLiteral("X2"), qint64(0), 0,
        context());
    EXPECT_EQ(current->timezone(), QStringLiteral("Asia/Tokyo"));
    // The start lies one second after the end, which this creator refuses as well.
    EXPECT_EQ(HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
                  start.addingTimeInterval(61), start.addingTimeInterval(60), 0, QString(), t, {},
                  QStringLiteral("X3"), qint64(0), 0, context()),
              nullptr);
}

TEST_F(TimingLifecycleTest, TimingJoinsSetsOnlyOnceAllSixFieldsArePresent)
{
    HVCDTask* t = task("A");
    // Inserted bare and filled field by field, since the creators would set everything at once and
    // hide the moment of joining.
    auto* timing = context()->insertNew<HVCDTiming>(HVEntity::Timing);
    timing->setStartDate(utcDate(2017, 3, 1, 9));
    timing->setEndDate(utcDate(2017, 3, 1, 10));
    timing->setTask(t);
    timing->setTimezone(QStringLiteral("UTC"));
    timing->setUuid(QStringLiteral("U"));
    EXPECT_TRUE(timing->timingSets().isEmpty()) << "the new-day offset is still -1";
    // The sixth field after start, end, task, zone and uuid. Setting it is what places the timing
    // in its day's set, with no further call.
    timing->setNewDayOffset(0);
    EXPECT_EQ(daysOf(timing), std::vector<qint64>{dayNumber(2017, 3, 1)});
    EXPECT_DOUBLE_EQ(timing->firstTimingSet()->durationExcludingRunningTimings(), 3600);
}

TEST_F(TimingLifecycleTest, EditsMoveTheTimingBetweenSets)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    HVCDTiming* timing = finished(a, utcDate(2017, 3, 1, 9), utcDate(2017, 3, 1, 10));
    HVCDTiming* other = finished(a, utcDate(2017, 3, 2, 9), utcDate(2017, 3, 2, 10));
    // Kept so that its deletion can be checked after the timing has left it.
    HVCDTimingSet* firstDay = timing->firstTimingSet();

    // Moving to a day that has a set: the old day's set, left empty, is deleted.
    timing->setStartDate(utcDate(2017, 3, 2, 7));
    // Until this call the start on 2 March lies after the end on 1 March, so the sets are only
    // checked once both ends are moved.
    timing->setEndDate(utcDate(2017, 3, 2, 8));
    EXPECT_TRUE(firstDay->isDeleted());
    EXPECT_EQ(timing->firstTimingSet(), other->firstTimingSet());
    // The set now holds the hour of each of the two timings.
    EXPECT_DOUBLE_EQ(other->firstTimingSet()->durationExcludingRunningTimings(), 7200);

    // Another task: the new task's set of the same day, the new task stamped as used.
    clock().advance(100);
    // The clock was moved just before, so the date stamped on B can only come from this call.
    timing->assignToTask(b);
    EXPECT_EQ(timing->firstTimingSet()->task(), b);
    EXPECT_EQ(b->updatedDate(), clock().now());
    // A's set gives the moved hour back and keeps only the other timing's 3600 seconds.
    EXPECT_DOUBLE_EQ(other->firstTimingSet()->durationExcludingRunningTimings(), 3600);

    // Another zone: the same moments fall on other days.
    timing->setTimezone(QStringLiteral("Pacific/Auckland")); // UTC+13 in March
    // 07:00 to 08:00 UTC is 20:00 to 21:00 in Auckland, still 2 March.
    EXPECT_EQ(daysOf(timing), std::vector<qint64>{dayNumber(2017, 3, 2)});
    timing->setStartDate(utcDate(2017, 3, 2, 10, 30));
    timing->setEndDate(utcDate(2017, 3, 2, 11, 30));
    // 10:30 to 11:30 UTC is 23:30 to 00:30 there, so the timing crosses midnight and belongs to
    // the sets of two days.
    EXPECT_EQ(daysOf(timing), (std::vector<qint64>{dayNumber(2017, 3, 2), dayNumber(2017, 3, 3)}));
}

} // namespace
