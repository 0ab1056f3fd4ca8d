// A task's totals come from running sums kept per task and brought up to date as its sets
// change. After every edit of a table (each made while the sums of the edit before are in
// use), every total of every task equals a full recomputation over the sets, rounded and
// not, with and without running timings and archived tasks.
#include "TaskTreeFixture.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"
#include "util/undo/GroupUndoManager.h"

#include <functional>

namespace {

constexpr const char* kNewYork = "America/New_York"; // clocks go forward on 2017-03-12

// Two ways to a total are set against each other: the task's own getters, which use the kept sums,
// and a plain walk over the leaves and their sets. The edits run one after another on the same
// tree, and the full comparison follows each, so the sums are in use when the next edit changes
// what lies under them. Some edits go through the setters, others write a stored value directly,
// and others take changes back by undo or rollback. A second test checks where the periods begin
// and end as the clock crosses a boundary.
class TaskTotalsIncrementalTest : public TaskTreeFixture
{
protected:
    // The leaves whose sets count for `task`, as the totals define them.
    static QList<HVCDTask*> leaves(HVCDTask* task, bool excludeArchived)
    {
        // A task without children counts as its own leaf even when it is archived. The exclusion
        // concerns descendants here, so the caller deals with an archived starting task.
        if (!task->hasChildren())
            return {task};
        QList<HVCDTask*> found;
        for (HVCDTask* child : task->childTasks()) {
            // Skipping an archived child also drops its grandchildren, whether or not they are
            // archived themselves.
            if (excludeArchived && child->isArchived())
                continue;
            // The walk goes two levels down and takes each grandchild as a leaf, so it is right
            // for trees of at most three levels. Edits that move tasks have to stay within that
            // depth.
            if (!child->hasChildren()) {
                found.append(child);
                continue;
            }
            for (HVCDTask* grandchild : child->childTasks())
                if (!(excludeArchived && grandchild->isArchived()))
                    found.append(grandchild);
        }
        return found;
    }
    // The full recomputation: every set of every leaf, read one by one.
    static double recomputed(HVCDTask* task, qint64 first, qint64 last, bool rounding, HVTotalsOptions options)
    {
        // Both ends of the day range are included, and a range whose last day comes before its
        // first gives zero.
        double total = 0;
        for (HVCDTask* leaf : leaves(task, options.excludingArchivedTasks))
            for (const HVCDTimingSet* set : leaf->timingSets())
                if (set->absDay() >= first && set->absDay() <= last)
                    total += set->durationForTotals(rounding, options);
        return total;
    }

    // Every total of every task against the recomputation, with rounding off and on.
    void expectTotalsMatch()
    {
        const bool appRounding = app.rounding;
        const qint64 allDays[2] = {0, 99999999};
        // The ranges include a single day, a stretch around the clock change, a month, a year and
        // all days. The last one runs backwards, from 9 to 4 March, and must give zero.
        const qint64 ranges[][2] = {{d(3, 5), d(3, 5)},  {d(3, 5), d(3, 11)}, {d(3, 11), d(3, 13)},
                                    {d(3, 1), d(3, 31)}, {d(1, 1), d(12, 31)}, {allDays[0], allDays[1]},
                                    {d(3, 6), d(3, 7)},  {d(3, 9), d(3, 4)}};
        for (const bool rounding : {false, true}) {
            // The getters take the rounding switch from the application, while the recomputation
            // gets it as an argument, so both have to be set to the same value.
            app.rounding = rounding;
            for (HVCDTask* task : {p, a, a1, a2, b, t}) {
                const std::string name = task->taskName().toStdString() + (rounding ? " rounded" : "");
                SCOPED_TRACE(name);
                for (const auto& range : ranges)
                    for (const bool archived : {false, true})
                        for (const bool running : {false, true}) {
                            const HVTotalsOptions options{.excludingArchivedTasks = archived,
                                                          .excludingRunningTimings = running};
                            // With archived tasks excluded, an archived task has a total of zero
                            // even for its own sets. The leaf walk does not cover this case, so it
                            // is decided here.
                            const double expected = (archived && task->isArchived())
                                                        ? 0.0
                                                        : recomputed(task, range[0], range[1], rounding, options);
                            // A small tolerance is needed because sums adjusted step by step can
                            // differ in the last bits from sums added up afresh.
                            EXPECT_NEAR(task->getTimeBetweenStartHVDate(range[0], range[1], options), expected, 1e-6)
                                << "days " << range[0] << " to " << range[1] << ", archived " << archived
                                << ", running " << running;
                        }
                for (const bool running : {false, true})
                    EXPECT_NEAR(task->getAllTimeExcludingRunningTimings(running),
                                recomputed(task, allDays[0], allDays[1], rounding,
                                           {.excludingRunningTimings = running}),
                                1e-6)
                        << "all time, running " << running;
                // Today is taken to be 5 March, so the edits may not move the clock past that day.
                // Together they advance it by 600 and 1800 seconds, 40 minutes in all.
                EXPECT_NEAR(task->getTimeTodayExcludingRunningTimings(false),
                            recomputed(task, d(3, 5), d(3, 5), rounding, {}), 1e-6);
            }
        }
        app.rounding = false;
        for (HVCDTask* task : {p, a, b})
            EXPECT_NEAR(task->getAllTimeExcludingArchivedDescendants(),
                        recomputed(task, allDays[0], allDays[1], false, {.excludingArchivedTasks = true}), 1e-6);
        // The switch goes back to what it was, because some edits turn rounding on for the rows
        // after them.
        app.rounding = appRounding;
    }

    static qint64 d(int month, int day) { return dayNumber(2017, month, day); }
    HVCDTiming* at(HVCDTask* task, int month, int day, int hour, double hours)
    {
        const Date start = utcDate(2017, month, day, hour);
        return finished(task, start, start.addingTimeInterval(hours * 3600));
    }
    // A timing deleted as the application deletes one: its sets are brought up to date
    // and the ones it leaves empty deleted.
    void remove(HVCDTiming* timing)
    {
        // The sets are noted before the deletion, since they are needed afterwards to decide which
        // to delete and which to recalculate.
        const QList<HVCDTimingSet*> sets = timing->timingSets();
        context()->deleteObject(timing);
        // The deletion has to be processed before the timings of each set are counted; otherwise a
        // set that has just become empty could still seem to hold one.
        context()->processPendingChanges();
        for (HVCDTimingSet* set : sets) {
            if (HVCDTimingSet::Keys::timings.count(set) == 0)
                context()->deleteObject(set);
            else
                set->recalculateDuration();
        }
        context()->processPendingChanges();
    }

    GroupUndoManager undo{&scheduler()};
    // These timings are made by one edit and changed by later ones, so the order of the table
    // cannot be altered freely.
    HVCDTiming* first = nullptr;
    HVCDTiming* overnight = nullptr;
    HVCDTiming* acrossTheChange = nullptr;
    HVCDTiming* live = nullptr;
};

TEST_F(TaskTotalsIncrementalTest, EveryEditKeepsTheSumsEqualToAFullRecomputation)
{
    struct Edit
    {
        const char* what;
        std::function<void()> apply;
    };
    // The edits build on each other and nothing is reset between them. Each name goes into the
    // failure trace, which tells after which step the sums first went wrong.
    const std::vector<Edit> edits = {
        {"a finished timing", [&] { first = at(a1, 3, 5, 9, 1); }},
        {"a second one the same day", [&] { at(a1, 3, 5, 11, 0.25); }},
        {"an earlier day, put before the rest", [&] { at(a1, 3, 1, 9, 2); }},
        {"a set's stored duration written alone (its task untouched)",
         [&] {
             // Adds 600 seconds to one set without touching a timing or the task, so the sums have
             // to notice a change in the set itself.
             HVCDTimingSet* set = a1->timingSets().first();
             set->setDurationExcludingRunningTimings(set->durationExcludingRunningTimings() + 600);
         }},
        {"a later day of another task", [&] { at(b, 3, 20, 9, 3); }},
        {"many timings of another task at once (more changes than the log names)",
         [&] {
             // Forty timings over 28 April days put two on each of the first twelve. Each lasts
             // 0.1 hours, 6 minutes, and the varying hour keeps two on the same day from
             // overlapping.
             for (int i = 0; i < 40; ++i)
                 at(b, 4, 1 + i % 28, 9 + i % 5, 0.1);
         }},
        {"a timing across midnight",
         [&] { overnight = finished(b, utcDate(2017, 3, 4, 23), utcDate(2017, 3, 5, 1, 30)); }},
        {"a timing across the daylight-saving change",
         [&] {
             // 23:00 to 04:00 on the clock, four hours: one on the 11th, three on the 12th.
             acrossTheChange =
                 finishedIn(a2, kNewYork, 0, wallTime(kNewYork, 2017, 3, 11, 23), wallTime(kNewYork, 2017, 3, 12, 4));
             // A failed ASSERT leaves just this lambda, so the comparison and the edits after it
             // still run.
             ASSERT_EQ(acrossTheChange->timingSets().size(), 2);
         }},
        {"moved to another task", [&] { first->assignToTask(b); }},
        {"moved to another day",
         [&] {
             first->setStartDate(utcDate(2017, 3, 7, 9));
             first->setEndDate(utcDate(2017, 3, 7, 10, 45));
         }},
        {"moved back across midnight",
         [&] {
             // From 22:00 to 02:00 puts two hours on each side of midnight, so the sums of two
             // days have to change for one timing.
             first->setStartDate(utcDate(2017, 3, 5, 22));
             first->setEndDate(utcDate(2017, 3, 6, 2));
         }},
        {"deleted", [&] { remove(overnight); }},
        {"rounding switched on", [&] { app.rounding = true; }},
        {"a leaf re-rounded", [&] { a1->setRounding(115); }},
        {"a grandparent's code written past the setter (the leaf's own sets unchanged)",
         [&] {
             at(a2, 3, 8, 9, 0.3); // 18 minutes, which the code rounds
             // The comparison here brings the sums up to date with the new timing before the code
             // is written, so the write hits sums already in use.
             expectTotalsMatch();
             // setValue stores the code without the work setRounding does for the sets below, so
             // A2's sets keep their old cached rounding.
             p->setValue(QStringLiteral("rounding"), qint16(315));
         }},
        {"re-rounded through the parent", [&] { a->setRounding(130); }},
        {"a stale rounded cache (a write past the setter)",
         [&] { a2->setValue(QStringLiteral("rounding"), qint16(160)); }},
        {"the stale caches recalculated",
         [&] {
             // Brings the cached rounding of each set in line with the code that the previous edit
             // wrote directly.
             for (HVCDTimingSet* set : a2->timingSets())
                 set->recalculateDuration();
         }},
        {"a running timing", [&] { live = running(a2); clock().advance(600); }},
        {"the clock moves on", [&] { clock().advance(1800); }},
        {"stopped", [&] { live->stopThisTimingNow(); }},
        {"a leaf archived", [&] { a2->setIsArchived(true); }},
        {"a leaf moved under another parent", [&] { b->setParentTask(a); }},
        {"undone",
         [&] {
             context()->setUndoManager(&undo);
             undo.setGroupsByEvent(false);
             // One explicit group holds the new timing, the move and the new code, so a single
             // undo takes back all three.
             undo.beginUndoGrouping();
             at(a1, 3, 3, 9, 5);
             first->assignToTask(a1);
             a1->setRounding(160);
             undo.endUndoGrouping();
             // The totals are read while the changes are in place. Without this the sums might not
             // be brought up to date until after the undo, and would not have to follow it back.
             expectTotalsMatch();
             undo.undo();
             // Detached again, so the edits that follow are not recorded.
             context()->setUndoManager(nullptr);
         }},
        {"rolled back",
         [&] {
             // Saving fixes the state the rollback returns to, which keeps all the earlier edits
             // and drops just the four changes below.
             ASSERT_TRUE(context()->save(nullptr));
             at(t, 3, 5, 8, 1);
             remove(acrossTheChange);
             first->setEndDate(utcDate(2017, 3, 6, 5));
             a->setRounding(115);
             expectTotalsMatch();
             context()->rollback();
         }},
        {"rounding switched off", [&] { app.rounding = false; }},
    };
    // Compares the totals before any edit, which also puts the sums to use before the first
    // change.
    expectTotalsMatch();
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        expectTotalsMatch();
    }
    // The table did change the totals (a check that matches nothing proves nothing).
    EXPECT_GT(p->getAllTimeExcludingRunningTimings(false), 3600);
}

// The period totals keep their day ranges for a quarter hour of the clock; they still
// change at the very second a day, week, month or year begins, in zones whose offsets are
// whole quarter hours, in others, and where summer time begins.
TEST_F(TaskTotalsIncrementalTest, PeriodsTurnAtTheSecondTheDayTurns)
{
    struct Case
    {
        const char* what;
        Calendar calendar;
        Date boundary; // a local midnight (or a change of offset)
        int newDayHour;
    };
    // With an offset of 1200 seconds, local midnight is 23:40 UTC, inside the quarter hour from
    // 23:30 to 23:45, so a range kept for that whole quarter would be out of date after ten
    // minutes. In the rows with hour 4 the day turns at 04:00 local time instead of midnight.
    const std::vector<Case> cases = {
        {"a quarter-hour offset", Calendar(QTimeZone("Asia/Kathmandu")), wallTime("Asia/Kathmandu", 2017, 4, 1), 0},
        {"an offset of no whole quarter hours", Calendar::withFixedOffset(1200), utcDate(2017, 3, 31, 23, 40), 0},
        {"the new-day hour", Calendar(QTimeZone("Asia/Kathmandu")), wallTime("Asia/Kathmandu", 2017, 4, 1, 4), 4},
        {"summer time begins", Calendar(QTimeZone("Europe/Berlin")), utcDate(2017, 3, 26, 1, 0), 0},
        {"the new-day hour on the day summer time begins", Calendar(QTimeZone("Europe/Berlin")),
         wallTime("Europe/Berlin", 2017, 3, 26, 4), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The working calendar is pinned for one row and released at the end of the loop body.
        ScopedWorkingCalendar pinned(c.calendar);
        setNewDayHour(c.newDayHour);
        // Each row gets a task of its own, so the timings of earlier rows do not enter its totals.
        HVCDTask* task = child(QString::fromLatin1(c.what), t);
        // A different number of minutes at noon of each day around the boundary.
        for (int day = -40; day <= 40; ++day) {
            const Date noon = c.boundary.addingTimeInterval(day * 86400.0 + 12 * 3600.0);
            // The lengths run from 1 minute on day -40 through 41 on day 0 to 81 on day 40. Since
            // no two days are alike, a day or week range that is off by one day gives a different
            // total.
            finished(task, noon, noon.addingTimeInterval(60.0 * (day + 41)));
        }
        // The readings go forward in time, so each one meets the ranges kept from the one before.
        // Steps of less than a second lie on both sides of the boundary, and 899 and 900 stand
        // around the end of the quarter hour after it.
        for (const double offset : {-900.0, -1.0, -0.25, 0.0, 0.5, 1.0, 899.0, 900.0, 3600.0}) {
            clock().setNow(c.boundary.addingTimeInterval(offset));
            SCOPED_TRACE(offset);
            const qint64 h = c.newDayHour;
            // The expected limits are worked out from the calendar at every clock reading, and the
            // totals over them are compared with what the period getters return.
            const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(h);
            const qint64 week = DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(h);
            const qint64 month = DateAdditions::hvDateFirstDayOfCurrentMonthWithHourCutoff(h);
            const qint64 days = qint64(DateAdditions::numberOfDaysInCurrentMonthWithHourCutoff(h));
            const qint64 year = DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(h);
            const qint64 yearEnd = DateAdditions::hvDateLastDayOfCurrentYearWithHourCutoff(h);
            EXPECT_EQ(task->getTimeTodayExcludingRunningTimings(false), task->getTimeBetweenStartHVDate(today, today, {}));
            // Both ends are included, so the first day plus 6 makes seven days; the month
            // subtracts one for the same reason.
            EXPECT_EQ(task->getTimeThisWeekExcludingRunningTimings(false),
                      task->getTimeBetweenStartHVDate(week, week + 6, {}));
            EXPECT_EQ(task->getTimeThisMonthExcludingRunningTimings(false),
                      task->getTimeBetweenStartHVDate(month, month + days - 1, {}));
            EXPECT_EQ(task->getTimeThisYearExcludingRunningTimings(false),
                      task->getTimeBetweenStartHVDate(year, yearEnd, {}));
        }
    }
}

} // namespace
