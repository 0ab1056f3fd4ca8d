// Which days a timing belongs to, the sets' durations, rounded cache, notes, colours and
// totals, merging duplicate sets and the repairs.
#include "TimingTestSupport.h"

#include "util/colours/ColorAdditions.h"
#include "model/timings/HVTimingSetsLater.h"
#include "model/timings/HVTimingSetsPass.h"
#include "model/records/HVUserDefaults2.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <set>

namespace {

class TimingSetTest : public TimingFixture
{
};

// ---- Days of a timing -----------------------------------------------------------------

struct DaysCase
{
    const char* name;
    const char* zone;
    // Seconds after local midnight at which a day of this timing begins: with 7200, whatever
    // happens before 02:00 still belongs to the day before.
    qint32 offset;
    Date start;
    Date end;
    // Each day (as year, month, day) with the timing's part of it.
    std::vector<std::pair<qint64, double>> parts;
};

class TimingDaysTest : public TimingSetTest, public ::testing::WithParamInterface<DaysCase>
{
};

// Each expected day must have a set holding exactly the timing's part. The list of days is
// compared in order, so a case has to name its days from first to last.
TEST_P(TimingDaysTest, BelongsToEveryDayItTouchesInItsOwnZone)
{
    const DaysCase& c = GetParam();
    HVCDTask* t = task("A");
    HVCDTiming* timing = finishedIn(t, c.zone, c.offset, c.start, c.end);
    ASSERT_NE(timing, nullptr);
    std::vector<qint64> expectedDays;
    for (const auto& [day, part] : c.parts) {
        expectedDays.push_back(day);
        HVCDTimingSet* set = setOf(t, day);
        ASSERT_NE(set, nullptr) << "day " << day;
        EXPECT_DOUBLE_EQ(set->durationExcludingRunningTimings(), part) << "day " << day;
        EXPECT_DOUBLE_EQ(timing->getDurationWithinHVDate(day), part) << "day " << day;
    }
    EXPECT_EQ(daysOf(timing), expectedDays);
    // A timing that touches no day has day number 0, and no first day is looked up for it.
    EXPECT_EQ(timing->absDay(), expectedDays.empty() ? 0 : expectedDays.front());
    // The count over the whole store catches a set made for a neighbouring day that the loop above
    // would not look at.
    EXPECT_EQ(numberOfSets(), qsizetype(expectedDays.size()));
}

const qint64 d4 = dayNumber(2017, 3, 4);
const qint64 d5 = dayNumber(2017, 3, 5);

// A day includes its start and excludes its end: with days beginning at 02:00, 22:00 to 02:00 is
// wholly 4 March (14400 s), while 01:00 to 03:00 gives an hour to each day. A timing of no length
// at midnight has no part in either day and so gets no set. Parts are elapsed time, not clock
// time: on 26 March in Berlin, midnight to 04:00 is 3 hours, hence 10800.
INSTANTIATE_TEST_SUITE_P(
    Days, TimingDaysTest,
    ::testing::Values(
        DaysCase{"AcrossMidnight",
                 "UTC",
                 0,
                 utcDate(2017, 3, 4, 22),
                 utcDate(2017, 3, 5, 2),
                 {{d4, 7200}, {d5, 7200}}},
        DaysCase{
            "DaysBeginAtTwo", "UTC", 7200, utcDate(2017, 3, 4, 22), utcDate(2017, 3, 5, 2), {{d4, 14400}}},
        DaysCase{"AcrossTheNewDayHour",
                 "UTC",
                 7200,
                 utcDate(2017, 3, 5, 1),
                 utcDate(2017, 3, 5, 3),
                 {{d4, 3600}, {d5, 3600}}},
        DaysCase{"EndsAtMidnight", "UTC", 0, utcDate(2017, 3, 4, 22), utcDate(2017, 3, 5, 0), {{d4, 7200}}},
        DaysCase{"ZeroLengthAtMidnight", "UTC", 0, utcDate(2017, 3, 5, 0), utcDate(2017, 3, 5, 0), {}},
        // 25 March 2017 in Berlin: 23:00 CET to 04:00 CEST, the clocks skip 02:00-03:00.
        DaysCase{"AcrossSpringForward",
                 "Europe/Berlin",
                 0,
                 wallTime("Europe/Berlin", 2017, 3, 25, 23),
                 wallTime("Europe/Berlin", 2017, 3, 26, 4),
                 {{dayNumber(2017, 3, 25), 3600}, {dayNumber(2017, 3, 26), 10800}}},
        // 29 October 2017 in Berlin: the day has 25 hours.
        DaysCase{"WholeDayOfFallBack",
                 "Europe/Berlin",
                 0,
                 wallTime("Europe/Berlin", 2017, 10, 29, 0),
                 wallTime("Europe/Berlin", 2017, 10, 30, 0),
                 {{dayNumber(2017, 10, 29), 90000}}},
        // New York is 5 hours behind the working calendar's UTC: 03:00-06:00 UTC are 22:00-01:00 there.
        DaysCase{"AnotherZone",
                 "America/New_York",
                 0,
                 utcDate(2017, 3, 5, 3),
                 utcDate(2017, 3, 5, 6),
                 {{d4, 7200}, {d5, 3600}}},
        // However a timing came to reach beyond 1970 to 2200, its days lie within them (the
        // walk over its days would otherwise go on for ever).
        DaysCase{"ReachesFarBefore1970",
                 "UTC",
                 0,
                 Date::fromTimeIntervalSince1970(-1e300),
                 utcDate(1970, 1, 1, 2),
                 {{dayNumber(1970, 1, 1), 7200}}},
        DaysCase{"ReachesFarBeyond2200",
                 "UTC",
                 0,
                 utcDate(2199, 12, 31, 22),
                 Date::fromTimeIntervalSince1970(1e300),
                 {{dayNumber(2199, 12, 31), 7200}}}),
    [](const ::testing::TestParamInfo<DaysCase>& info) { return std::string(info.param.name); });

TEST_F(TimingSetTest, RunningTimingsCountLiveOnceAboveFiveSeconds)
{
    HVCDTask* t = task("A");
    finished(t, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 9, 0).addingTimeInterval(3));
    HVCDTiming* run = running(t);
    HVCDTimingSet* set = run->firstTimingSet();
    EXPECT_DOUBLE_EQ(set->durationExcludingRunningTimings(), 3) << "a finished part of 3 s is stored";
    EXPECT_TRUE(set->running());
    // The running timing was already 0.5 s long, so it stands at 4.5 s and does not count yet. One
    // second later it is past the five seconds and counts with its whole 5.5 s, giving 3 + 5.5 =
    // 8.5. The finished part of 3 s is not held to that limit.
    clock().advance(4); // 4.5 s so far
    EXPECT_DOUBLE_EQ(set->duration(), 3);
    clock().advance(1);
    EXPECT_DOUBLE_EQ(set->duration(), 8.5);
    EXPECT_DOUBLE_EQ(set->getTimeInterval(), 8.5);
    // The stored sum stays as it was while the clock runs; the running part is added when the
    // duration is read.
    EXPECT_DOUBLE_EQ(set->durationExcludingRunningTimings(), 3);
}

// ---- Rounded durations and their cache ------------------------------------------------

class TimingSetRoundingTest : public TimingSetTest
{
protected:
    TimingSetRoundingTest()
    {
        // The switch and the task's code are set before the timings are made, so the set fills its
        // rounded cache under code 115 from the start.
        app.rounding = true;
        leaf = task("Leaf");
        leaf->setRounding(115);
        finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 9, 1));
        finished(leaf, utcDate(2017, 3, 5, 10), utcDate(2017, 3, 5, 10, 1));
        set = setOf(leaf, dayNumber(2017, 3, 5));
    }
    HVCDTask* leaf;
    HVCDTimingSet* set;
};

TEST_F(TimingSetRoundingTest, RoundsPerTimingBeforeSummingOrOnceAfter)
{
    // Each timing has 60 s, which code 115 turns into 900. Rounding each first gives 900 + 900 =
    // 1800, while rounding the sum of 120 s once gives 900, so the two getters must not be
    // exchanged for one another.
    EXPECT_EQ(set->cachedRounding(), 115);
    EXPECT_DOUBLE_EQ(set->roundedDuration(), 1800);
    EXPECT_DOUBLE_EQ(set->durationWithRounding(), 1800);
    EXPECT_DOUBLE_EQ(set->durationExcludingRunningTimingsWithRounding(), 1800);
    EXPECT_DOUBLE_EQ(set->durationWithRoundingAfter(), 900);
    EXPECT_DOUBLE_EQ(set->duration(), 120);
}

TEST_F(TimingSetRoundingTest, StaleCacheGivesWayToTheLiveValue)
{
    HVCDTask* parent = task("Parent");
    leaf->setParentTask(parent);
    parent->setRounding(160);
    // Now follows the parent: the cache of code 115 is stale. (The rounding setter would
    // refresh it; a write past the setter, as an undo replay makes, does not.)
    leaf->setValue(QStringLiteral("rounding"), -1);
    // The cache remembers the code it was made with. The code now in force is the parent's 160, so
    // the getters see the difference and compute afresh: each 60 s count as 3600, together 7200.
    EXPECT_EQ(set->cachedRounding(), 115);
    EXPECT_DOUBLE_EQ(set->durationWithRounding(), 7200);
    EXPECT_DOUBLE_EQ(set->durationExcludingRunningTimingsWithRounding(), 7200);
    // Recalculating stores the parent's code along with the value, and from then on the cache is
    // valid again.
    set->recalculateDuration();
    EXPECT_EQ(set->cachedRounding(), 160);
    EXPECT_DOUBLE_EQ(set->roundedDuration(), 7200);

    app.rounding = false;
    // With the switch off the recalculation marks the cache with -1. That matches no code in
    // force, so the getter falls back to the live sum under code 160.
    set->recalculateRoundedDuration();
    EXPECT_EQ(set->cachedRounding(), -1);
    EXPECT_DOUBLE_EQ(set->durationWithRounding(), 7200)
        << "the getters follow the code, the totals the switch";
}

TEST_F(TimingSetRoundingTest, RunningTimingAddsItsUnroundedPart)
{
    // The set already exists for this day, and the running timing joins it instead of opening a
    // second one.
    HVCDTiming* run = running(leaf);
    clock().advance(99.5);
    EXPECT_EQ(run->firstTimingSet(), set);
    EXPECT_DOUBLE_EQ(set->durationWithRounding(), 1900) << "valid cache plus the running part";
    // Spoiling the cache by hand forces the other path through the getter. Both paths have to
    // agree on 900 + 900 for the finished timings plus 100 for the running one.
    set->setCachedRounding(-1);
    EXPECT_DOUBLE_EQ(set->durationWithRounding(), 1900) << "live sum, the running part unrounded";
    EXPECT_DOUBLE_EQ(set->durationExcludingRunningTimingsWithRounding(), 1800);
}

TEST_F(TimingSetRoundingTest, RoundedTotalsAreTheSumsOfTheRoundedRows)
{
    // Three days from one timing rounded up to the half hour, plus the two short ones.
    const Date start = utcDate(2017, 3, 5, 22, 50);
    // The timing ends at 00:57 on 7 March. Its parts are 70 minutes, 24 hours and 57 minutes,
    // which become 5400, 86400 and 3600 s. The two short timings add 1800 each to 5 March, so the
    // three rows come to 99000.
    finished(leaf, start, start.addingTimeInterval(26 * 3600 + 7 * 60));
    leaf->setRounding(130);
    double rows = 0;
    for (qint64 day = dayNumber(2017, 3, 5); day <= dayNumber(2017, 3, 7); ++day) {
        HVCDTimingSet* daySet = setOf(leaf, day);
        ASSERT_NE(daySet, nullptr);
        daySet->recalculateDuration();
        rows += daySet->durationWithRounding();
        // Rounding works on each day's part by itself, so every row is a multiple of 1800 s; a
        // single rounding of the whole timing, spread over its days, would not ensure that.
        EXPECT_EQ(std::fmod(daySet->durationWithRounding(), 1800.0), 0.0) << "whole steps per day";
    }
    // Both ways to a total, over the sets of all tasks and over one task, must equal what a reader
    // gets by adding up the rows. This task is the only one with time here.
    EXPECT_DOUBLE_EQ(HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(
                         dayNumber(2017, 3, 5), dayNumber(2017, 3, 7), {}, context()),
                     rows);
    EXPECT_DOUBLE_EQ(
        leaf->getTimeBetweenStartHVDate(dayNumber(2017, 3, 5), dayNumber(2017, 3, 7), {}), rows);
}

// ---- Totals over sets -----------------------------------------------------------------

TEST_F(TimingSetTest, TotalsFilterByDayArchiveAndRunningTimings)
{
    HVCDTask* current = task("Current");
    HVCDTask* archived = task("Archived");
    finished(current, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 10));
    finished(current, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    finished(archived, utcDate(2017, 3, 5, 8), utcDate(2017, 3, 5, 8, 30));
    archived->setIsArchived(true);
    running(current);
    clock().advance(99.5); // the running timing has 100 s

    // The current task has an hour on each of two days plus the running 100 s, the archived one
    // half an hour: 7200 + 100 + 1800. Each option then takes off its own part, and both together
    // leave the 7200.
    EXPECT_DOUBLE_EQ(HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks({}, context()), 9100);
    EXPECT_DOUBLE_EQ(
        HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks({.excludingArchivedTasks = true}, context()),
        7300);
    EXPECT_DOUBLE_EQ(HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks(
                         {.excludingArchivedTasks = true, .excludingRunningTimings = true}, context()),
                     7200);
    EXPECT_DOUBLE_EQ(
        HVCDTimingSet::getTotalTimeInSecondsForHVDate(d5, {.excludingRunningTimings = true}, context()), 5400);
    EXPECT_DOUBLE_EQ(
        HVCDTimingSet::getTotalTimeInSecondsForHVDate(d5, {.excludingArchivedTasks = true}, context()), 3700);
    EXPECT_DOUBLE_EQ(
        HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(dayNumber(2017, 3, 3), d4, {}, context()),
        3600);
    // A range whose last day comes before its first is empty and gives 0.
    EXPECT_DOUBLE_EQ(HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(d5, d4, {}, context()), 0);

    // Leaving out the archived leaves out what has no task, and a task whose flag is null,
    // as a fetch of the unarchived sets does.
    HVCDTask* unflagged = task("Unflagged");
    finished(unflagged, utcDate(2017, 3, 5, 11), utcDate(2017, 3, 5, 11, 10));
    // The value is written as null under the attribute's name, a state apart from both true and
    // false.
    unflagged->setValue("isArchived", QVariant());
    HVCDTask* orphaned = task("Orphaned");
    finished(orphaned, utcDate(2017, 3, 5, 12), utcDate(2017, 3, 5, 12, 20));
    // The set loses its task while its 20 minutes stay stored, so the totals have to cope with a
    // set that leads to no task.
    setOf(orphaned, d5)->setTask(nullptr);
    double unarchived = 0;
    // The predicate matches a flag that is false. A null flag, or a path that breaks off at a
    // missing task, does not match it, so the two new sets stay out and the sum is the current
    // task's 3600 + 100.
    for (HVCDTimingSet* set : context()->fetch<HVCDTimingSet>(
             HVEntity::TimingSet, pred::key("absDay") == d5 && pred::key("task.isArchived") == false))
        unarchived += set->durationForTotals(false, {.excludingArchivedTasks = true});
    EXPECT_DOUBLE_EQ(unarchived, 3700);
    EXPECT_DOUBLE_EQ(
        HVCDTimingSet::getTotalTimeInSecondsForHVDate(d5, {.excludingArchivedTasks = true}, context()), unarchived);
    // Without the option nothing is filtered: the current, archived, unflagged and orphaned sets
    // all count.
    EXPECT_DOUBLE_EQ(HVCDTimingSet::getTotalTimeInSecondsForHVDate(d5, {}, context()), 3700 + 1800 + 600 + 1200);
}

TEST_F(TimingSetTest, DaySetsFollowTheShowTasksMode)
{
    HVCDTask* current = task("Current");
    HVCDTask* archived = task("Archived");
    current->setTaskColor(ColorAdditions::intColor(QColor::fromRgbF(1, 0, 0)));
    finished(current, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    finished(archived, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    archived->setIsArchived(true);
    // The result may be no list at all, which is different from an empty one; -1 stands for that,
    // as mode 0 shows.
    const auto countFor = [this](int mode) -> qsizetype {
        HVUserDefaults2::setShowTasks(HVShowTasks(mode));
        const auto sets = HVCDTimingSet::getAllTimingSetsForHVDate(d5, context());
        return sets ? sets->size() : -1;
    };
    EXPECT_EQ(countFor(1), 1);
    EXPECT_EQ(countFor(2), 1);
    EXPECT_EQ(countFor(3), 2);
    EXPECT_EQ(countFor(0), -1);
    // The mode is still 0 from the last call, for which there is no list of sets, yet the current
    // task's red comes back. The archived task, with a set on the same day, adds no colour.
    EXPECT_EQ(HVCDTimingSet::getAllTaskColorsForHVDate(d5, context()), QList<QColor>{QColor(255, 0, 0)});
}

// ---- Note, colour, task path, moving ----------------------------------------------------

TEST_F(TimingSetTest, NoteTagsEachTimingWithItsPartOfTheDay)
{
    HVCDTask* t = task("A");
    HVCDTimingSet* set = nullptr;
    const auto add = [&](int hour, int minutes, const QString& note) {
        HVCDTiming* timing = finished(t, utcDate(2017, 3, 5, hour), utcDate(2017, 3, 5, hour, minutes));
        // A null note is written as a real null, so that a timing without a note and one with a
        // blank note can be tried separately.
        if (note.isNull())
            timing->setValue(QStringLiteral("note"), QVariant());
        else
            timing->setNote(note);
        // The timings all lie on 5 March and belong to one task, so this is the same set after
        // each call.
        set = timing->firstTimingSet();
    };
    add(9, 30, QStringLiteral("  Call\n"));
    EXPECT_EQ(set->note(), QStringLiteral(" <tttt>0h 30m</tttt>   Call"));
    add(8, 15, QStringLiteral("Mail"));
    add(11, 5, QString());
    // The blocks follow the timings' start times, not the order they were added in: Mail at 8 now
    // stands before Call at 9. The timing at 11 has no note and leaves no trace.
    EXPECT_EQ(set->note(), QStringLiteral(" <tttt>0h 15m</tttt>   Mail\n\n <tttt>0h 30m</tttt>   Call"));
    // Notes are compared after trimming, so this Call joins the earlier one that had blanks and a
    // line break around it. The text is shown once, with the durations in front of it in order of
    // start.
    add(10, 45, QStringLiteral("Call"));
    EXPECT_EQ(
        set->note(),
        QStringLiteral(" <tttt>0h 15m</tttt>   Mail\n\n <tttt>0h 30m</tttt>   <tttt>0h 45m</tttt>   Call"));
    add(7, 10, QStringLiteral(" ")); // empty after trimming: counts, but shows nothing among repeats
    EXPECT_EQ(
        set->note(),
        QStringLiteral(" <tttt>0h 15m</tttt>   Mail\n\n <tttt>0h 30m</tttt>   <tttt>0h 45m</tttt>   Call"));

    // Writing the set's note overwrites the note of each of its timings, including those that had
    // none.
    set->setNote(QStringLiteral("Same"));
    for (const HVCDTiming* timing : set->timings())
        EXPECT_EQ(timing->note(), QStringLiteral("Same"));
}

TEST_F(TimingSetTest, DisplayColourFollowsTheSelectionState)
{
    HVCDTask* top = task("Top");
    HVCDTask* middle = child("Middle", top);
    HVCDTask* leaf = child("Leaf", middle);
    top->setTaskColor(ColorAdditions::intColor(QColor::fromRgbF(1, 0, 0)));
    middle->setTaskColor(ColorAdditions::intColor(QColor::fromRgbF(0, 1, 0)));
    leaf->setTaskColor(ColorAdditions::intColor(QColor::fromRgbF(0, 0, 1)));
    HVCDTimingSet* set = finished(leaf, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10))->firstTimingSet();
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), black(0, 0, 0);

    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    // The selected task need not be the set's own: an ancestor gives its colour too, here red. If
    // the selected task is not in the line from the leaf upwards, the result is black.
    HVUserDefaults2::setSelectedTaskInDataSelection(top->uuid());
    EXPECT_EQ(set->displayColor(), red);
    HVUserDefaults2::setSelectedTaskInDataSelection(QStringLiteral("nobody"));
    EXPECT_EQ(set->displayColor(), black);

    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    // The search goes upwards and the nearest selected task wins: first the leaf, then its parent,
    // and after these the grandparent's colour is taken.
    leaf->setTaskIsSelected(true);
    EXPECT_EQ(set->displayColor(), blue);
    leaf->setTaskIsSelected(false);
    middle->setTaskIsSelected(true);
    EXPECT_EQ(set->displayColor(), green);
    middle->setTaskIsSelected(false);
    EXPECT_EQ(set->displayColor(), red) << "else the grandparent";

    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    // In this state the flag for visibility decides instead of the one for selection, with the
    // same walk upwards: the leaf is hidden, so its visible parent gives the colour.
    leaf->setIsVisibleInDataSelection(false);
    middle->setIsVisibleInDataSelection(true);
    EXPECT_EQ(set->displayColor(), green);

    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    EXPECT_EQ(set->displayColor(), blue);
    EXPECT_EQ(set->taskNameArray(), (QStringList{"Top", "Middle", "Leaf"}));
    // A set has no identity of its own to offer; it answers with this fixed text, so the value
    // must not be used to tell sets apart.
    EXPECT_EQ(set->uuid(), QStringLiteral("doesnotmatter"));
}

TEST_F(TimingSetTest, MovingASetMovesEveryTimingToTheOtherTasksSetsOfTheirDays)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    HVCDTiming* overnight = finished(a, utcDate(2017, 3, 4, 23), utcDate(2017, 3, 5, 1));
    finished(a, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    HVCDTimingSet* set = setOf(a, d5);
    // The set of 5 March is moved, but a timing can't be split between two tasks, so the overnight
    // one goes over whole, with its hour on 4 March. Task B gets both days: 3600 + 3600 on the 5th
    // and 3600 on the 4th.
    set->assignToTask(b);
    EXPECT_TRUE(set->isDeleted());
    EXPECT_TRUE(a->timingSets().isEmpty()) << "the overnight timing took its first day along";
    EXPECT_DOUBLE_EQ(setOf(b, d5)->durationExcludingRunningTimings(), 7200);
    EXPECT_DOUBLE_EQ(setOf(b, d4)->durationExcludingRunningTimings(), 3600);
    EXPECT_EQ(overnight->firstTimingSet(), setOf(b, d4));
}

// ---- Duplicate sets of a day ------------------------------------------------------------

class DuplicateSetTest : public TimingSetTest
{
protected:
    DuplicateSetTest()
    {
        t = task("A");
        first = finished(t, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
        second = finished(t, utcDate(2017, 3, 5, 11), utcDate(2017, 3, 5, 11, 30));
        // A second set of the same day, as two devices' data once produced: it takes the
        // second timing, which keeps it as its first set.
        duplicate = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
        duplicate->setTask(t);
        duplicate->setAbsDay(qint32(d5));
        duplicate->setDay(20170305);
        // Both relations are written by name. The usual assignment would put the timing back into
        // the set that the day already has, and there would be no duplicate.
        second->setToMany(QStringLiteral("timingSets"), {duplicate});
        second->setToOne(QStringLiteral("firstTimingSet"), duplicate);
        duplicate->recalculateDuration();
        // The damage is saved before the undo manager is attached, so the tests start with an
        // empty history.
        context()->save();
        context()->setUndoManager(&undo);
    }
    // The undo manager is a member of this class and is destroyed before the base fixture that
    // owns the context, so the context has to let go of it first.
    ~DuplicateSetTest() override { context()->setUndoManager(nullptr); }

    void expectMerged(HVCDTimingSet* survivor)
    {
        // A failed ASSERT here returns from this helper only; the test that called it carries on.
        // It still keeps the lines below from following a null pointer.
        ASSERT_NE(survivor, nullptr);
        EXPECT_EQ(t->timingSets().size(), 1);
        EXPECT_EQ(survivor->timings().size(), 2);
        EXPECT_EQ(second->firstTimingSet(), survivor);
        EXPECT_EQ(first->firstTimingSet(), survivor);
        // The hour of the first timing and the half hour of the second. The sum shows that the
        // survivor was recalculated and did not just take over the timing.
        EXPECT_DOUBLE_EQ(survivor->durationExcludingRunningTimings(), 5400);
    }

    GroupUndoManager undo{&scheduler()};
    HVCDTask* t;
    HVCDTiming* first;
    HVCDTiming* second;
    HVCDTimingSet* duplicate;
};

TEST_F(DuplicateSetTest, LookupMergesWithoutTouchingTheUsersUndoHistory)
{
    undo.beginUndoGrouping();
    undo.setActionName(QStringLiteral("Rename Task"));
    t->setTaskName(QStringLiteral("Renamed"));
    // The lookup by task and day is what merges, here in the middle of the user's open undo group.
    // Undoing that group must bring back the task's name and leave the sets merged.
    expectMerged(setOf(t, d5));
    undo.endUndoGrouping();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    ASSERT_EQ(undo.numberOfUndoActions(), 1u) << "the open action survives the merge";
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Task"));
    undo.undo();
    EXPECT_EQ(t->taskName(), QStringLiteral("A"));
    EXPECT_EQ(t->timingSets().size(), 1) << "the merge is no step of the history";
}

TEST_F(DuplicateSetTest, LookupLeavesDisabledRegistrationDisabled)
{
    undo.disableUndoRegistration();
    // The merge has to restore the state of undo registration that it found, not simply switch it
    // on at the end. One enable call is enough afterwards, so the merge left no extra disable
    // behind either.
    expectMerged(setOf(t, d5));
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

// A pass that places a timing on the task (on another day) leaves the duplicate to its own
// repair, which merges it as the repair over every set would.
TEST_F(DuplicateSetTest, ThePassesOwnRepairMergesTheSetsOfTheTasksItPlacedTimingsOn)
{
    HVCDTask* other = task("B");
    HVCDTiming* untouched = finished(other, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    HVTimingSetsPass pass(context());
    // The timing is on 4 March, so the pass places it without ever looking up the day that has the
    // duplicate. The task is noted all the same, and that is how the repair reaches 5 March.
    HVCDTiming* placed = finished(t, utcDate(2017, 3, 4, 9), utcDate(2017, 3, 4, 9, 45));
    pass.finish();
    EXPECT_TRUE(pass.repairPlaced());
    EXPECT_FALSE(pass.repairPlaced()) << "once only";
    // The sets are counted before setOf is called, because that lookup merges duplicates by itself
    // and would hide a repair that had done nothing.
    EXPECT_EQ(t->timingSets().size(), 2) << "one set of each day";
    HVCDTimingSet* survivor = setOf(t, d5);
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(survivor->timings().size(), 2);
    EXPECT_EQ(first->firstTimingSet(), survivor);
    EXPECT_EQ(second->firstTimingSet(), survivor);
    EXPECT_DOUBLE_EQ(survivor->durationExcludingRunningTimings(), 5400);
    ASSERT_NE(setOf(t, d4), nullptr);
    EXPECT_EQ(placed->firstTimingSet(), setOf(t, d4));
    EXPECT_DOUBLE_EQ(setOf(t, d4)->durationExcludingRunningTimings(), 2700);
    // The other task had no timing placed in the pass, and its set of the same day stays its own.
    EXPECT_EQ(untouched->firstTimingSet(), setOf(other, d5));
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

TEST_F(DuplicateSetTest, RepairMergesIntoOneSetPerTaskAndDay)
{
    HVCDTask* other = task("B");
    finished(other, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    EXPECT_TRUE(HVCDTimingSet::fixAllTimingSets_inContext(context()));
    // value(0) gives a null pointer for an empty list instead of reading past its end, and
    // expectMerged starts by checking for that.
    expectMerged(t->timingSets().value(0));
    EXPECT_EQ(other->timingSets().size(), 1);
    EXPECT_FALSE(HVCDTimingSet::fixAllTimingSets_inContext(context())) << "nothing left to repair";
}

// The pass over every set orders the sets by day; of a task's sets of one day it keeps the
// one made first, whatever the days of the sets made between them.
TEST_F(TimingSetTest, RepairKeepsTheFirstMadeOfATasksSetsOfOneDay)
{
    struct Case
    {
        const char* name;
        std::vector<int> days; // one set with one timing each, made in this order (days after 5 March)
    };
    const Case cases[] = {
        {"one day twice", {0, 0}},
        {"another day between", {2, 0, 2, 0}},
        {"the later day first", {2, 2, 0, 2}},
        {"three days, each twice, interleaved", {1, 0, 2, 1, 0, 2}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a task of its own. The sets of earlier cases remain in the store, already
        // repaired, and must not affect the result of the next one.
        HVCDTask* t = task(QStringLiteral("T%1").arg(++n));
        std::vector<HVCDTimingSet*> made;
        {
            // While this object lives, new timings get no sets, so the loop can build exactly the
            // sets it wants. The inner block ends it before the repair runs.
            const HVTimingSetsLater noSetsYet;
            for (const int k : c.days) {
                HVCDTiming* timing = finished(t, utcDate(2017, 3, 5 + k, 9), utcDate(2017, 3, 5 + k, 10));
                auto* set = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
                set->setTask(t);
                set->setAbsDay(qint32(d5 + k));
                set->setDay(20170305 + k);
                timing->setToMany(QStringLiteral("timingSets"), {set});
                timing->setToOne(QStringLiteral("firstTimingSet"), set);
                // The sets are kept in the order they were made, so the index in this vector
                // matches the index in the case's days.
                made.push_back(set);
            }
        }
        context()->processPendingChanges();
        EXPECT_TRUE(HVCDTimingSet::fixAllTimingSets_inContext(context()));
        for (const int k : {0, 1, 2}) {
            const qsizetype timings = std::count(c.days.begin(), c.days.end(), k);
            if (timings == 0)
                continue;
            // The first position of a day in the case is also the position of its first set. For
            // {2, 0, 2, 0}, day 0 must survive as made[1] and day 2 as made[0], each with two
            // timings and 7200 s.
            const HVCDTimingSet* firstMade = made[size_t(std::find(c.days.begin(), c.days.end(), k) - c.days.begin())];
            ASSERT_FALSE(firstMade->isDeleted()) << "day " << k;
            EXPECT_EQ(firstMade->timings().size(), timings) << "day " << k;
            EXPECT_DOUBLE_EQ(firstMade->durationExcludingRunningTimings(), 3600.0 * double(timings)) << "day " << k;
            for (const HVCDTiming* timing : firstMade->timings())
                EXPECT_EQ(timing->firstTimingSet(), firstMade) << "day " << k;
        }
        // Duplicates fall away in a std::set, so its size is the number of sets the task may keep,
        // one for each day.
        const std::set<int> days(c.days.begin(), c.days.end());
        EXPECT_EQ(t->timingSets().size(), qsizetype(days.size()));
        EXPECT_FALSE(HVCDTimingSet::fixAllTimingSets_inContext(context())) << "nothing left to repair";
    }
}

TEST_F(DuplicateSetTest, ConsolidationKeepsTheFirstOfEachRun)
{
    // This merges the sets of a single task, without a pass over the store, and like the repairs
    // it reports whether it changed anything.
    EXPECT_TRUE(t->consolidateTimingSets());
    expectMerged(t->timingSets().value(0));
    EXPECT_FALSE(t->consolidateTimingSets()) << "nothing left to merge";
}

TEST_F(DuplicateSetTest, TimingRepairCountsAMergeAsAChange)
{
    // The only damage is the duplicate set: the repair must say it changed something, or a
    // caller that saves only on a change (the launch, the maintenance tick) drops the merge.
    context()->setUndoManager(nullptr);
    EXPECT_TRUE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));
    expectMerged(t->timingSets().value(0));
    EXPECT_TRUE(duplicate->isDeleted());
    // The repair leaves its changes unsaved in the context; saving them is up to the caller, who
    // goes by the returned value.
    EXPECT_TRUE(context()->hasChanges());
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

// ---- Repairs ----------------------------------------------------------------------------

TEST_F(TimingSetTest, RepairReassignsTimingsAndDropsWhatHasNoTask)
{
    HVCDTask* t = task("A");
    HVCDTiming* kept = finished(t, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    HVCDTiming* orphan = finished(t, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 10));
    HVCDTimingSet* set = kept->firstTimingSet();
    context()->save();
    // An undamaged store must give false, otherwise the true further down would prove nothing.
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));

    // Damage: a wrong calendar day, a stale duration, a lost timing, a set without timings.
    set->setDay(20170101);
    set->setDurationExcludingRunningTimings(1);
    kept->setToMany(QStringLiteral("timingSets"), {});
    // A timing without a task can't belong to any set and is deleted. Its set of 3 March then has
    // no timings left and goes too, which is why one set remains in the end.
    orphan->setToOne(QStringLiteral("task"), nullptr);
    auto* empty = context()->insertNew<HVCDTimingSet>(HVEntity::TimingSet);
    empty->setTask(t);
    empty->setAbsDay(qint32(d4));

    EXPECT_TRUE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));
    EXPECT_TRUE(orphan->isDeleted());
    EXPECT_TRUE(empty->isDeleted());
    ASSERT_EQ(t->timingSets().size(), 1);
    // The set is fetched again through the task, since the repair is free to keep the old object
    // or to make a new one for the day.
    HVCDTimingSet* repaired = t->timingSets().first();
    EXPECT_EQ(repaired->day(), 20170305);
    EXPECT_DOUBLE_EQ(repaired->durationExcludingRunningTimings(), 3600);
    EXPECT_EQ(kept->firstTimingSet(), repaired);
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));
}

// The repair looks a timing's sets up by task and day; a set it deleted on the way (emptied
// when an earlier timing moved out) is never handed to a later timing of that day.
TEST_F(TimingSetTest, RepairNeverReusesASetItDeletedOnTheWay)
{
    HVCDTask* t = task("A");
    HVCDTiming* moved = finished(t, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    HVCDTiming* lost = finished(t, utcDate(2017, 3, 3, 9), utcDate(2017, 3, 3, 11));
    HVCDTimingSet* third = lost->firstTimingSet();
    context()->save();
    // Damage: the 5 March timing sits in the 3 March set only; the 3 March timing has none.
    moved->setToMany(QStringLiteral("timingSets"), {third});
    lost->setToMany(QStringLiteral("timingSets"), {});
    context()->processPendingChanges();

    EXPECT_TRUE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));
    // The first timing has to leave the 3 March set for one of its own day, which empties the set.
    // The second timing then needs a set for exactly that day and must get a live one, holding its
    // full two hours.
    for (HVCDTiming* timing : {moved, lost}) {
        const QList<HVCDTimingSet*> sets = timing->timingSets();
        ASSERT_EQ(sets.size(), 1);
        EXPECT_FALSE(sets.first()->isDeleted());
        EXPECT_EQ(sets.first()->task(), t);
        EXPECT_EQ(timing->firstTimingSet(), sets.first());
    }
    EXPECT_EQ(moved->firstTimingSet()->day(), 20170305);
    EXPECT_EQ(lost->firstTimingSet()->day(), 20170303);
    EXPECT_DOUBLE_EQ(lost->firstTimingSet()->durationExcludingRunningTimings(), 7200);
    EXPECT_EQ(t->timingSets().size(), 2);
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

// ---- The repairs after an import against sets joined one timing at a time ---------------

// One imported timing: the task (by number), its zone and new-day offset, its start and
// length. Starts and lengths carry fractions of a second, so a set's sum depends on the
// order its timings are added in, to the last bit.
struct ImportedTiming
{
    int task;
    const char* zone;
    qint32 offset;
    Date start;
    double seconds;
};

struct ImportCase
{
    const char* name;
    int tasks;
    // Timings the store already holds, joined to their sets as they were made.
    std::vector<ImportedTiming> present;
    // The import's timings.
    std::vector<ImportedTiming> imported;
    bool rounding = false;
    // Adds a running timing to the first task of each half, started after the present timings and
    // before the import.
    bool runningTimer = false;
};

// Starts are 97.3 s apart and the lengths grow by 0.13 s from 61.7, so even the sixtieth, at about
// 69.4 s, ends before the next would begin. Most such fractions have no exact binary form, which
// makes each addition round and the sum depend on the order.
std::vector<ImportedTiming> manyOfOneDay(int task, int count, Date from)
{
    std::vector<ImportedTiming> timings;
    for (int i = 0; i < count; ++i)
        timings.push_back({task, "UTC", 0, from.addingTimeInterval(i * 97.3 + 0.1), 61.7 + i * 0.13});
    return timings;
}

class RepairAfterImportTest : public TimingSetTest, public ::testing::WithParamInterface<ImportCase>
{
protected:
    // The import made twice: into tasks "I<n>", either without sets (which the repair then
    // gives them) or inside a pass, and into tasks "R<n>", each timing joining its sets (and
    // the sets summed) as it is made, as outside a pass; both halves live in one store.
    enum class Placing { ByTheRepair, InAPass };
    // Both halves get the same timings in the same order. The references always join their sets
    // one by one, so they are the measure; just the way the imported timings reach the "I" tasks
    // differs. The present timings and the running one are joined at once in both halves, so the
    // import meets sets that already exist.
    void build(const ImportCase& c, Placing placing)
    {
        app.rounding = c.rounding;
        for (int n = 0; n < c.tasks; ++n) {
            for (const char* half : {"I", "R"}) {
                HVCDTask* t = task(QStringLiteral("%1%2").arg(QLatin1String(half)).arg(n));
                // Tasks with an even number get code 115 and those with an odd number 160, so the
                // cached codes and the rounded sums differ from task to task.
                if (c.rounding)
                    t->setRounding(qint16(115 + n % 2 * 45));
                (*half == 'I' ? imports : references).push_back(t);
            }
        }
        for (const ImportedTiming& t : c.present) {
            make(imports[size_t(t.task)], t);
            make(references[size_t(t.task)], t);
        }
        if (c.runningTimer) {
            running(imports[0]);
            running(references[0]);
        }
        for (const ImportedTiming& t : c.imported)
            make(references[size_t(t.task)], t);
        if (placing == Placing::ByTheRepair) {
            // It lives until the return below, so the imported timings are left without sets, and
            // the later repair runs when new timings get sets again.
            const HVTimingSetsLater later;
            for (const ImportedTiming& t : c.imported)
                make(imports[size_t(t.task)], t);
            return;
        }
        // The pass has to exist before the first timing is made and be finished after the last. It
        // is kept in a member, because one of the tests asks it for its own repair afterwards.
        pass.emplace(context());
        for (const ImportedTiming& t : c.imported)
            make(imports[size_t(t.task)], t);
        pass->finish();
    }
    void make(HVCDTask* into, const ImportedTiming& t)
    {
        // The running number goes into both strings given to the timing, so no two timings share
        // them, not even a timing and its twin.
        const QString name = QStringLiteral("%1-%2").arg(into->taskName()).arg(++m_made);
        HVCDTiming::createCoreDataTimingWithStartDate_andEndDate_andNewDayOffset(
            t.start, t.start.addingTimeInterval(t.seconds), t.offset, QString::fromLatin1(t.zone), into,
            QString::number(m_made), name, qint64(0), 0, context());
    }
    // Each "I" task's sets against its "R" twin's, value for value, to the last bit.
    void expectSetsOfTheReferences()
    {
        for (size_t n = 0; n < imports.size(); ++n) {
            const QList<HVCDTimingSet*> got = sortedSets(imports[n]);
            const QList<HVCDTimingSet*> want = sortedSets(references[n]);
            // Equal sizes are asserted before the loop, which reads both lists by one index.
            ASSERT_EQ(got.size(), want.size()) << "task " << n;
            for (qsizetype i = 0; i < got.size(); ++i) {
                const HVCDTimingSet* g = got[i];
                const HVCDTimingSet* w = want[i];
                SCOPED_TRACE(testing::Message() << "task " << n << ", day " << w->absDay());
                EXPECT_EQ(g->absDay(), w->absDay());
                EXPECT_EQ(g->day(), w->day());
                EXPECT_EQ(g->timings().size(), w->timings().size());
                EXPECT_EQ(g->running(), w->running());
                // The comparison is of bits, since EXPECT_DOUBLE_EQ would let the last few pass.
                // The set is measured twice: against a sum made afresh from its own timings, and
                // then against its twin, so a mistake common to both halves would still show in
                // the first.
                EXPECT_EQ(bits(g->durationExcludingRunningTimings()), bits(freshSum(g)))
                    << g->durationExcludingRunningTimings() << " against " << freshSum(g);
                EXPECT_EQ(bits(g->durationExcludingRunningTimings()), bits(w->durationExcludingRunningTimings()));
                EXPECT_EQ(bits(g->roundedDuration()), bits(w->roundedDuration()));
                EXPECT_EQ(g->cachedRounding(), w->cachedRounding());
            }
            // Every timing sits in the sets its twin sits in, with the same first set.
            const QList<HVCDTiming*> timings = imports[n]->timings();
            const QList<HVCDTiming*> twins = references[n]->timings();
            ASSERT_EQ(timings.size(), twins.size());
            // A timing and its twin are matched by position alone, so both tasks must list their
            // timings in the same order.
            for (qsizetype i = 0; i < timings.size(); ++i) {
                EXPECT_EQ(daysOf(timings[i]), daysOf(twins[i])) << timings[i]->uuid().toStdString();
                EXPECT_EQ(firstDay(timings[i]), firstDay(twins[i])) << timings[i]->uuid().toStdString();
            }
        }
    }
    static std::optional<qint64> firstDay(const HVCDTiming* timing)
    {
        // A timing without a first set gives nullopt, which stays distinct from any day number, so
        // a set missing on one side can't pass as day 0.
        const HVCDTimingSet* set = timing->firstTimingSet();
        return set ? std::optional<qint64>(set->absDay()) : std::nullopt;
    }
    static std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
    // The set's finished timings' parts of its day, summed in the set's order.
    static double freshSum(const HVCDTimingSet* set)
    {
        // Floating-point addition is not associative, so the timings are added in the order the
        // set lists them, starting from 0. Any other order could differ in the last bit and fail
        // the comparison.
        double sum = 0.0;
        for (const HVCDTiming* timing : set->timings())
            if (!timing->running())
                sum += timing->getDurationWithinHVDate(set->absDay());
        return sum;
    }
    static QList<HVCDTimingSet*> sortedSets(const HVCDTask* task)
    {
        QList<HVCDTimingSet*> sets = task->timingSets();
        // The day is enough as a key as long as a task has one set for each day; two sets of one
        // day would have no fixed order here.
        std::sort(sets.begin(), sets.end(),
                  [](const HVCDTimingSet* a, const HVCDTimingSet* b) { return a->absDay() < b->absDay(); });
        return sets;
    }

    std::vector<HVCDTask*> imports;
    std::vector<HVCDTask*> references;
    std::optional<HVTimingSetsPass> pass; // of the placing in a pass, finished

private:
    int m_made = 0;
};

TEST_P(RepairAfterImportTest, TheRepairGivesTheSetsOfTimingsJoinedOneByOne)
{
    build(GetParam(), Placing::ByTheRepair);
    // The imported timings have no sets before this call, so the repair has to report a change. A
    // second run over its own result must report none.
    EXPECT_TRUE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context()));
    expectSetsOfTheReferences();
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

TEST_P(RepairAfterImportTest, APassGivesTheSetsOfTimingsJoinedOneByOne)
{
    build(GetParam(), Placing::InAPass);
    // No repair runs before the comparison: finishing the pass alone must have brought the sets to
    // their final state.
    expectSetsOfTheReferences();
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

TEST_P(RepairAfterImportTest, ThePassesOwnRepairFindsNothingAndLeavesTheSetsAsTheyAre)
{
    build(GetParam(), Placing::InAPass);
    // False means that the pass left nothing to merge or correct. The sets are compared after it,
    // so a repair that changed something without saying so would be caught.
    EXPECT_FALSE(pass->repairPlaced());
    expectSetsOfTheReferences();
    EXPECT_FALSE(HVCDTimingSet::fixTimingSetsAndTimings_inContext(context())) << "nothing left to repair";
}

// Task 2 mixes zones within the same days: 18:00 UTC is 23:30 in Kolkata, so that timing crosses
// midnight there, while the UTC timing, with days beginning at 01:00, leaves 4 March an hour after
// midnight. Both share the sets of 4 and 5 March. Among the long timings, 64 * 86400 s from
// midnight on 4 March end exactly as 7 May begins and cover 64 days; the Berlin timing of nearly
// the same length starts at midday and reaches a 65th.
INSTANTIATE_TEST_SUITE_P(
    Imports, RepairAfterImportTest,
    ::testing::Values(
        ImportCase{"ManyTimingsOfOneDay", 1, {}, manyOfOneDay(0, 60, utcDate(2017, 3, 5, 8))},
        ImportCase{"JoiningSetsTheStoreHas", 2, manyOfOneDay(1, 7, utcDate(2017, 3, 4, 6)),
                   [] {
                       std::vector<ImportedTiming> t = manyOfOneDay(1, 25, utcDate(2017, 3, 4, 9));
                       const std::vector<ImportedTiming> more = manyOfOneDay(0, 9, utcDate(2017, 3, 4, 9));
                       // The nine timings of task 0 are put in after the first five of task 1, so
                       // the import changes task in the middle of a day and comes back to it
                       // later. Task 1 already has seven timings on that day.
                       t.insert(t.begin() + 5, more.begin(), more.end());
                       return t;
                   }()},
        ImportCase{"AcrossDaysZonesAndNewDayHours",
                   3,
                   {},
                   {{0, "Europe/Berlin", 0, wallTime("Europe/Berlin", 2017, 3, 25, 22, 10), 6 * 3600 + 0.3},
                    {0, "Europe/Berlin", 0, wallTime("Europe/Berlin", 2017, 3, 26, 1, 5), 1234.56},
                    {1, "America/New_York", 7200, utcDate(2017, 3, 5, 3, 7), 3 * 86400 + 17.9},
                    {1, "America/New_York", 7200, utcDate(2017, 3, 6, 5, 1), 777.7},
                    {2, "UTC", 3600, utcDate(2017, 3, 4, 23, 59), 2 * 3600 + 0.01},
                    {2, "Asia/Kolkata", 0, utcDate(2017, 3, 4, 18, 0), 3600.9},
                    {0, "UTC", 0, utcDate(2017, 3, 26, 0, 0), 0.7}}},
        // Timings of more days than the repair looks up one by one (64), some over days the
        // store's timings already have sets of, some ending on the 64th or 65th day.
        ImportCase{"LongerThanTheDaysLookedUp", 2,
                   {{0, "UTC", 0, utcDate(2017, 3, 20, 9), 3600.0}, {1, "Europe/Berlin", 0, utcDate(2017, 5, 1, 9), 60.0}},
                   {{0, "UTC", 0, utcDate(2017, 3, 4, 12), 70 * 86400 + 0.5},
                    {0, "UTC", 0, utcDate(2017, 3, 4, 0), 64 * 86400.0},
                    {1, "Europe/Berlin", 7200, utcDate(2017, 3, 4, 12), 64 * 86400 + 1.5},
                    {1, "Europe/Berlin", 0, utcDate(2017, 3, 5, 8), 200 * 86400 + 3.25},
                    {1, "UTC", 0, utcDate(2017, 3, 6, 8), 5 * 3600.0}}},
        ImportCase{"RoundedTasksAndARunningTimer", 2, manyOfOneDay(0, 3, utcDate(2017, 3, 5, 6)),
                   [] {
                       // Task 0 gets its imported timings on the day of its three present ones,
                       // and task 1 on the day before, which has no set yet. The flags after the
                       // list turn on rounding and the running timer.
                       std::vector<ImportedTiming> t = manyOfOneDay(0, 12, utcDate(2017, 3, 5, 7));
                       const std::vector<ImportedTiming> more = manyOfOneDay(1, 12, utcDate(2017, 3, 4, 7));
                       t.insert(t.end(), more.begin(), more.end());
                       return t;
                   }(),
                   true, true}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST_F(TimingSetTest, AssignmentKeepsTheFirstSetOnTheFirstDay)
{
    HVCDTask* t = task("A");
    HVCDTiming* timing = finished(t, utcDate(2017, 3, 4, 23), utcDate(2017, 3, 5, 1));
    HVCDTimingSet* firstDay = setOf(t, d4);
    // The timing stays in both of its sets; only the pointer to the first is turned to the later
    // day.
    timing->setToOne(QStringLiteral("firstTimingSet"), setOf(t, d5));
    // The result tells whether the timing joined or left a set. Here it did neither, so the answer
    // is false even though the pointer is set back to 4 March.
    EXPECT_FALSE(HVCDTimingSet::assignTimingSetsToTiming(timing, false, context())) << "membership stands";
    EXPECT_EQ(timing->firstTimingSet(), firstDay);
}

TEST_F(TimingSetTest, TimingThatLosesOneOfItsSixFieldsLeavesItsSets)
{
    HVCDTask* t = task("A");
    HVCDTiming* timing = finished(t, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10));
    // The start is removed under its attribute's name, and the timing still sits in its set until
    // the assignment below looks at it again.
    timing->setValue(QStringLiteral("startDate"), QVariant());
    // Leaving a set counts as a change, so the answer is true. Without a start no day can be
    // worked out, and the timing ends up in no set at all.
    EXPECT_TRUE(HVCDTimingSet::assignTimingSetsToTiming(timing, true, context()));
    EXPECT_TRUE(timing->timingSets().isEmpty());
    EXPECT_EQ(timing->firstTimingSet(), nullptr);
    EXPECT_EQ(numberOfSets(), 0) << "no set from day 0 onwards, and the emptied set is gone";
}

TEST_F(TimingSetTest, GroupRepairCorrectsTheCalendarDay)
{
    HVCDTask* a = task("A");
    HVCDTask* b = task("B");
    HVCDTimingSet* sa = finished(a, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10))->firstTimingSet();
    HVCDTimingSet* sb = finished(b, utcDate(2017, 3, 5, 9), utcDate(2017, 3, 5, 10))->firstTimingSet();
    // An empty group is allowed and changes nothing.
    EXPECT_FALSE(HVCDTimingSet::fixGroupOfTimingSetsOnSameAbsDay({}, context()));
    // Two sets of the same day that belong to different tasks are not duplicates, so the group
    // stays as it is.
    EXPECT_FALSE(HVCDTimingSet::fixGroupOfTimingSetsOnSameAbsDay({sa, sb}, context()));
    // The calendar day is spoiled while the day number stays right, and the repair restores the
    // former, 20170305, from the latter.
    sb->setDay(0);
    EXPECT_TRUE(HVCDTimingSet::fixGroupOfTimingSetsOnSameAbsDay({sa, sb}, context()));
    EXPECT_EQ(sb->day(), 20170305);
}

} // namespace
