// The launch's totals without the history: a context that read only the current periods'
// sets answers period totals from memory and all-time totals from a worker's sums of the
// rest. After every edit of a table (unsaved, then saved), every total equals a full
// recomputation on a context that read everything, and the sums stay in use for the
// leaves an edit did not touch.
#include "TaskTreeFixture.h"

#include "model/queries/HVHistoryTotals.h"
#include "util/dates/DateAdditions.h"

#include <functional>
#include <limits>

namespace {

class HistoryTotalsTest : public TaskTreeFixture
{
protected:
    void SetUp() override
    {
        TaskTreeFixture::SetUp();
        clock().setNow(utcDate(2017, 3, 5, 15));
        // Two years back, this year and a future day of this year, on every leaf.
        int hour = 8;
        for (HVCDTask* leaf : {a1, a2, b, t}) {
            for (const auto& [y, m, dd] : std::vector<std::array<int, 3>>{
                     {2015, 6, 1}, {2016, 12, 30}, {2017, 1, 2}, {2017, 3, 5}, {2017, 11, 20}}) {
                const Date start = utcDate(y, m, dd, hour);
                finished(leaf, start, start.addingTimeInterval(60.0 * (7 + hour)));
            }
            ++hour;
        }
        b->setRounding(115);
        ASSERT_TRUE(context()->save(nullptr));

        // The launch: tasks whole, the window's sets, the worker's sums.
        launched = freshContext();
        launched->setDelegate(&app);
        launched->executeFetchRequest(FetchRequest(HVEntity::Task));
        window = HVHistoryTotals::currentPeriods(0);
        ASSERT_TRUE(HVHistoryTotals::readWindow(launched.get(), window));
        const std::optional<HVHistoryTotals::Mark> mark = HVHistoryTotals::mark(launched.get());
        ASSERT_TRUE(mark);
        std::unique_ptr<HVManagedObjectContext> worker = freshContext();
        worker->setDelegate(&app);
        const std::optional<HVHistoryTotals::Result> result = HVHistoryTotals::compute(worker.get(), window);
        ASSERT_TRUE(result);
        launched->historyTotals().apply(launched.get(), *result, *mark);
        for (HVCDTask* task : {p, a, a1, a2, b, t})
            mine[task] = static_cast<HVCDTask*>(launched->existingObjectWithID(task->objectID()));
    }

    HVCDTask* in(HVCDTask* task) { return mine.at(task); }
    bool covers(HVCDTask* leaf) { return launched->historyTotals().allTime(in(leaf), false, {}).has_value(); }
    bool everySetRead()
    {
        return launched->rowsInMemory(HVEntity::TimingSet, QStringLiteral("absDay"),
                                      std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }

    struct Totals
    {
        std::vector<double> values;
    };
    // Every total the first screen shows, of every task, rounded and not.
    Totals totalsOf(HVManagedObjectContext* context)
    {
        Totals totals;
        const bool appRounding = app.rounding;
        for (const bool rounding : {false, true}) {
            app.rounding = rounding;
            for (HVCDTask* original : {p, a, a1, a2, b, t}) {
                auto* task = static_cast<HVCDTask*>(context->existingObjectWithID(original->objectID()));
                for (const bool running : {false, true})
                    totals.values.push_back(task->getAllTimeExcludingRunningTimings(running));
                totals.values.push_back(task->getAllTimeExcludingArchivedDescendants());
                totals.values.push_back(task->getTimeTodayExcludingRunningTimings(false));
                totals.values.push_back(task->getTimeThisWeekExcludingRunningTimings(false));
                totals.values.push_back(task->getTimeThisMonthExcludingRunningTimings(true));
                totals.values.push_back(task->getTimeThisYearExcludingRunningTimings(false));
            }
        }
        // The store's totals (the panel's total field): all time and the periods, with
        // and without archived tasks and running timings.
        const HVDate today = dayNumber(2017, 3, 5);
        for (const bool rounding : {false, true}) {
            app.rounding = rounding;
            for (const bool archived : {false, true})
                for (const bool runningOut : {false, true}) {
                    const HVTotalsOptions options{.excludingArchivedTasks = archived,
                                                  .excludingRunningTimings = runningOut};
                    totals.values.push_back(HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks(options, context));
                    totals.values.push_back(
                        HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(window.first, window.last, options, context));
                    totals.values.push_back(HVCDTimingSet::getTotalTimeInSecondsForHVDate(today, options, context));
                    totals.values.push_back(
                        HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(today - 6, today, options, context));
                }
        }
        app.rounding = appRounding;
        return totals;
    }
    // The same totals on a context that reads everything from the store.
    Totals recomputed()
    {
        std::unique_ptr<HVManagedObjectContext> full = freshContext();
        full->setDelegate(&app);
        full->executeFetchRequest(FetchRequest(HVEntity::TimingSet));
        return totalsOf(full.get());
    }
    void expectEqual(const Totals& actual, const Totals& expected)
    {
        ASSERT_EQ(actual.values.size(), expected.values.size());
        for (size_t i = 0; i < actual.values.size(); ++i)
            EXPECT_NEAR(actual.values[i], expected.values[i], 1e-6) << "total " << i;
    }

    std::unique_ptr<HVManagedObjectContext> launched;
    HVHistoryTotals::Window window;
    std::map<HVCDTask*, HVCDTask*> mine;
};

TEST_F(HistoryTotalsTest, TheWindowHoldsTheCurrentPeriodsDays)
{
    EXPECT_EQ(window.first, dayNumber(2017, 1, 1));
    EXPECT_EQ(window.last, dayNumber(2017, 12, 31));
}

TEST_F(HistoryTotalsTest, EveryEditKeepsTheTotalsEqualToAFullRecomputation)
{
    struct Edit
    {
        const char* what;
        std::function<void()> apply;
        std::vector<HVCDTask*> stillCovered; // leaves whose sums the edit leaves in use
    };
    HVCDTiming* live = nullptr;
    const auto make = [&](HVCDTask* task, int y, int m, int d, double hours) {
        const Date start = utcDate(y, m, d, 9);
        return HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(hours * 3600), in(task),
                                                            QString(), 0, QString(), launched.get());
    };
    const std::vector<Edit> edits = {
        {"nothing yet", [] {}, {a1, a2, b, t}},
        // A parent without sets of its own changed: the store's total still comes from the
        // sums (the history stays unread).
        {"a parent renamed", [&] { in(p)->setTaskName(QStringLiteral("P2")); }, {a1, a2, b, t}},
        // A timing joins its task's list of timings: that leaf is read the usual way from
        // then on, the others keep their sums.
        {"a timing today, on a day that has a set", [&] { make(a1, 2017, 3, 5, 1); }, {a2, b, t}},
        {"a timing on a new day of this year (a new set joins the leaf)", [&] { make(a2, 2017, 2, 14, 2); },
         {b, t}},
        {"a timing in an earlier year", [&] { make(t, 2014, 5, 5, 3); }, {b}},
        {"an old timing deleted",
         [&] {
             for (HVCDTiming* timing : in(b)->timings())
                 if (timing->startDate() && timing->startDate()->timeIntervalSinceReferenceDate() <
                                                utcDate(2016, 1, 1).timeIntervalSinceReferenceDate()) {
                     const QList<HVCDTimingSet*> sets = timing->timingSets();
                     launched->deleteObject(timing);
                     for (HVCDTimingSet* set : sets)
                         launched->deleteObject(set);
                     break;
                 }
         },
         {}},
        {"the rounding of a parent changed (the leaves' codes with it)", [&] { in(a)->setRounding(130); }, {}},
        {"a running timing today",
         [&] {
             live = HVCDTiming::createRunningTimingNowForTask(in(a1), 0, launched.get());
             clock().advance(900);
         },
         {}},
        {"a leaf archived", [&] { in(t)->setIsArchived(true); }, {}},
        // The new subtask makes a leaf with sets of its own a parent: its sets no longer
        // lie on a leaf, so the store's total is read the usual way.
        {"a subtask under a leaf with sets",
         [&] {
             HVCDTask* sub = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Sub"), false, launched.get());
             sub->makeChildOfTask(in(a2));
         },
         {}},
        {"the sets read whole (as a view of all time reads them)",
         [&] { launched->executeFetchRequest(FetchRequest(HVEntity::TimingSet)); },
         {}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        launched->processPendingChanges(); // as at the end of the event that made the edit
        const Totals unsaved = totalsOf(launched.get());
        for (HVCDTask* leaf : edit.stillCovered)
            EXPECT_TRUE(covers(leaf)) << leaf->taskName().toStdString();
        if (!edit.stillCovered.empty()) {
            EXPECT_FALSE(everySetRead()) << "the history stayed unread";
        }
        ASSERT_TRUE(launched->save(nullptr));
        expectEqual(unsaved, recomputed());
        expectEqual(totalsOf(launched.get()), recomputed());
    }
    ASSERT_NE(live, nullptr);
}

// The launch reads the window once its first frame is on screen. Before that, a period
// total reads the sets of that period's days when first asked (every task's at once) and
// nothing else; the totals are those of a full read, before and after the whole window.
TEST_F(HistoryTotalsTest, ADeferredWindowReadsTheDaysAskedForThenTheWholeWindow)
{
    const HVDate today = dayNumber(2017, 3, 5);
    struct Case
    {
        const char* name;
        HVPeriod period;
        HVDate first; // days the period's totals must have brought in
        HVDate last;
    };
    const Case cases[] = {
        {"today", HVPeriod::Today, today, today},
        {"this week", HVPeriod::ThisWeek, today, today},
        {"this month", HVPeriod::ThisMonth, dayNumber(2017, 3, 1), dayNumber(2017, 3, 31)},
        {"this year", HVPeriod::ThisYear, window.first, window.last},
    };
    std::unique_ptr<HVManagedObjectContext> full = freshContext();
    full->setDelegate(&app);
    full->executeFetchRequest(FetchRequest(HVEntity::TimingSet));
    const auto inMemory = [](HVManagedObjectContext* c, qint64 first, qint64 last) {
        return c->rowsInMemory(HVEntity::TimingSet, QStringLiteral("absDay"), first, last);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HVManagedObjectContext> launch = freshContext();
        launch->setDelegate(&app);
        launch->executeFetchRequest(FetchRequest(HVEntity::Task));
        launch->historyTotals().deferWindow(window);
        for (HVCDTask* original : {p, a, a1, a2, b, t}) {
            const auto* task = static_cast<HVCDTask*>(launch->existingObjectWithID(original->objectID()));
            const auto* expected = static_cast<HVCDTask*>(full->existingObjectWithID(original->objectID()));
            for (const bool archived : {false, true})
                EXPECT_DOUBLE_EQ(task->getTimeForMenuBarCustomDuration(c.period, archived),
                                 expected->getTimeForMenuBarCustomDuration(c.period, archived))
                    << original->taskName().toStdString();
        }
        EXPECT_TRUE(inMemory(launch.get(), c.first, c.last));
        EXPECT_EQ(inMemory(launch.get(), window.first, window.last), c.period == HVPeriod::ThisYear)
            << "read more than the period's days";
        EXPECT_FALSE(inMemory(launch.get(), window.first - 1, window.first - 1)) << "read outside the window";

        EXPECT_TRUE(launch->historyTotals().readDeferredWindow(launch.get()));
        EXPECT_FALSE(launch->historyTotals().isDeferring());
        EXPECT_TRUE(inMemory(launch.get(), window.first, window.last));
        expectEqual(totalsOf(launch.get()), recomputed());
    }
}

TEST_F(HistoryTotalsTest, NoSumsWithoutAWorkerAndNoMarkWithUnsavedChanges)
{
    // Without sums the totals are read the usual way.
    launched->historyTotals().clear();
    expectEqual(totalsOf(launched.get()), recomputed());

    std::unique_ptr<HVManagedObjectContext> other = freshContext();
    other->setDelegate(&app);
    HVCDTask::createCoreDataTaskWithName(QStringLiteral("New"), false, other.get());
    EXPECT_FALSE(HVHistoryTotals::mark(other.get()));
}

TEST_F(HistoryTotalsTest, ARunningTimingOutsideTheWindowLeavesItsLeafUncovered)
{
    // A timer left running since last year: its leaf's total moves with the clock.
    clock().setNow(utcDate(2016, 12, 31, 20));
    HVCDTiming::createRunningTimingNowForTask(t, 0, context());
    ASSERT_TRUE(context()->save(nullptr));
    clock().setNow(utcDate(2017, 3, 5, 15));
    std::unique_ptr<HVManagedObjectContext> worker = freshContext();
    worker->setDelegate(&app);
    const std::optional<HVHistoryTotals::Result> result = HVHistoryTotals::compute(worker.get(), window);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->leaves.contains(t->objectID().primaryKey()));
    EXPECT_TRUE(result->leaves.contains(a1->objectID().primaryKey()));
}

// The worker sums the sets' rows without making the sets; whatever state the rows are in,
// its sums are those the sets themselves give (durationForTotals over each leaf's sets
// outside the window), read on a context that holds every set as an object.
TEST_F(HistoryTotalsTest, TheWorkersSumsFromTheRowsEqualTheSetsOwnDurations)
{
    const auto fromTheSets = [this]() {
        std::unique_ptr<HVManagedObjectContext> full = freshContext();
        full->setDelegate(&app);
        full->executeFetchRequest(FetchRequest(HVEntity::TimingSet));
        HVHistoryTotals::Result expected;
        for (ManagedObject* object : full->executeFetchRequest(FetchRequest(HVEntity::TimingSet))) {
            const HVCDTask* task = static_cast<HVCDTimingSet*>(object)->task();
            if (!window.contains(static_cast<HVCDTimingSet*>(object)->absDay()) && (!task || task->hasChildren()))
                expected.everySetOnALeaf = false;
        }
        for (ManagedObject* object : full->executeFetchRequest(FetchRequest(HVEntity::Task))) {
            const auto* task = static_cast<HVCDTask*>(object);
            if (task->hasChildren())
                continue;
            HVHistoryTotals::Sums sums{.code = task->getProperRounding()};
            bool covered = true;
            for (const HVCDTimingSet* set : task->timingSets()) {
                if (window.contains(set->absDay()))
                    continue;
                covered = covered && !set->running();
                sums.plain += set->durationForTotals(false, {});
                sums.rounded += set->durationForTotals(true, {});
            }
            if (covered)
                expected.leaves.emplace(task->objectID().primaryKey(), sums);
        }
        return expected;
    };
    // The rounded leaf's caches made (rounding on), as a user with rounding leaves them.
    app.rounding = true;
    b->setRounding(115);
    ASSERT_TRUE(context()->save(nullptr));
    const auto anOldSetOf = [this](HVCDTask* leaf) {
        for (HVCDTimingSet* set : leaf->timingSets())
            if (!window.contains(set->absDay()))
                return QStringLiteral("Z_PK = %1").arg(set->objectID().primaryKey());
        return QString();
    };
    const auto keyOf = [](HVCDTask* task) { return QString::number(task->objectID().primaryKey()); };
    // Written into the saved store: states a crash, an older version or an edit outside the
    // program could leave, which no context would write.
    const QString sets = tableOf(HVEntity::TimingSet);
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3");
    struct Damage
    {
        const char* what;
        QString statement;
    };
    const std::vector<Damage> damages = {
        {"as saved", QStringLiteral("SELECT 1")},
        {"a rounded leaf's cache made with another code",
         update.arg(sets, QStringLiteral("cachedRounding = 130, roundedDuration = 99999"), anOldSetOf(b))},
        {"a rounded leaf's cache never made",
         update.arg(sets, QStringLiteral("cachedRounding = NULL, roundedDuration = NULL"), anOldSetOf(b))},
        {"a cache on a leaf without rounding",
         update.arg(sets, QStringLiteral("cachedRounding = 0, roundedDuration = 12345"),
                    QStringLiteral("task = %1").arg(keyOf(t)))},
        {"a parent's rounding, its leaves' caches not made again",
         update.arg(tableOf(HVEntity::Task), QStringLiteral("rounding = 130"), QStringLiteral("Z_PK = %1").arg(keyOf(a)))},
        {"a set without a duration or a day", update.arg(sets, QStringLiteral("duration = NULL, absDay = NULL"), anOldSetOf(a1))},
        {"an old set marked running", update.arg(sets, QStringLiteral("running = 1"), anOldSetOf(a2))},
        {"an old set on a parent", update.arg(sets, QStringLiteral("task = %1").arg(keyOf(p)), anOldSetOf(t))},
        {"an old set without a task", update.arg(sets, QStringLiteral("task = NULL"), anOldSetOf(b))},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        writeToTheStore(damage.statement);
        std::unique_ptr<HVManagedObjectContext> worker = freshContext();
        worker->setDelegate(&app);
        const std::optional<HVHistoryTotals::Result> result = HVHistoryTotals::compute(worker.get(), window);
        ASSERT_TRUE(result);
        const HVHistoryTotals::Result expected = fromTheSets();
        EXPECT_EQ(result->everySetOnALeaf, expected.everySetOnALeaf);
        ASSERT_EQ(result->leaves.size(), expected.leaves.size());
        for (const auto& [key, sums] : expected.leaves) {
            ASSERT_TRUE(result->leaves.contains(key)) << "leaf " << key;
            const HVHistoryTotals::Sums& found = result->leaves.at(key);
            EXPECT_DOUBLE_EQ(found.plain, sums.plain) << "leaf " << key;
            EXPECT_DOUBLE_EQ(found.rounded, sums.rounded) << "leaf " << key;
            EXPECT_EQ(found.code, sums.code) << "leaf " << key;
        }
    }
}

} // namespace
