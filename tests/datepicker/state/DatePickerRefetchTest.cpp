// The picker's refetch on a real store file and its second connection: one snapshot
// published on the main thread (span, first month, per-day entries), nothing published at
// each cancellation point or after a read error, a cancel that ends the quiet wait, the
// newer snapshot kept when an older one arrives late, and readers on another thread that
// only ever see whole snapshots while refetches are cancelled and saves go on.
#include "DatePickerStateFixture.h"

#include "support/OperationParking.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

using Checkpoint = HVDatePickerRefetchDataOperation::Checkpoint;

using Parking = OperationParking<Checkpoint>;

} // namespace

// Runs refetch operations on a background queue and checks what reaches the manager. An operation
// waits out its delay, makes a context, reads the span, builds the table, then queues a hand-over
// that takes effect only when the main thread processes events. Tests therefore wait for the
// operation first and drain events second, before looking at the snapshot or the redraw count.
// Generation 0 marks the empty snapshot held before anything is published. Tests that need exact
// control create operations directly, because the manager's own refetch cancels earlier ones.
class DatePickerRefetchTest : public DatePickerStateFixture
{
};

TEST_F(DatePickerRefetchTest, PublishesOneSnapshotOfTheConsideredTasks)
{
    EXPECT_EQ(manager->snapshot()->numberOfMonths(), 0);
    const auto snapshot = refetchNow();
    ASSERT_EQ(snapshot->generation(), 1u);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(snapshot->earliestAndLatestHVYearMonthDayOfSelectedTasks(), (HVDayRange{20161130, 20170201}));
    // An absolute month is year * 12 + month, with January as 1. November 2016 gives 24203 and
    // February 2017 gives 24206, so the table holds 24206 - 24203 + 1 = 4 months.
    EXPECT_EQ(snapshot->absoluteNumberOfEarliestMonth(), 2016 * 12 + 11);
    EXPECT_EQ(snapshot->numberOfMonths(), 4);
    EXPECT_EQ(snapshot->earliestDate(), QDate(2016, 11, 30));
    EXPECT_EQ(snapshot->latestDate(), QDate(2017, 2, 1));

    // Each task with time on a day, with its colour; days without time are empty.
    const auto nov30 = snapshot->entriesForDate(2016, 11, 30);
    ASSERT_EQ(nov30.size(), 2);
    // Keyed by task ID, so the check does not depend on the order of the day's entries.
    QHash<QString, QColor> colours;
    for (qsizetype i = 0; i < nov30.size(); ++i)
        colours.insert(nov30.at(i).taskID, nov30.at(i).taskColor);
    EXPECT_EQ(colours.value(a1->uuid()), QColor(Qt::red));
    EXPECT_EQ(colours.value(a2->uuid()), QColor(Qt::blue));
    EXPECT_EQ(uuidsOf(snapshot->entriesForDate(2016, 12, 15)), t->uuid());
    // Both indexes count from zero: month 3 after November 2016 is February 2017, and day 0 is the
    // 1st.
    EXPECT_EQ(uuidsOf(snapshot->entriesForDay(3, 0)), a1->uuid());
    EXPECT_TRUE(snapshot->entriesForDate(2016, 12, 16).isEmpty());

    // Look-ups outside the table answer no entries.
    struct Outside
    {
        qint64 year, month, day;
    };
    // Covers the months just before and after the table, days 0 and 32, and months 0 and 13. By
    // arithmetic alone month 13 of 2016 is 24205, the number of January 2017, which lies inside
    // the table.
    for (const Outside& o : {Outside{2016, 10, 30}, Outside{2017, 3, 1}, Outside{2016, 11, 32}, Outside{2016, 11, 0},
                             Outside{2016, 13, 1}, Outside{2016, 0, 5}, Outside{-5, 1, 1}, Outside{99999, 1, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(o.year).arg(o.month).arg(o.day).toStdString());
        EXPECT_TRUE(snapshot->entriesForDate(o.year, o.month, o.day).isEmpty());
    }
    // With four months the valid month indexes are 0 to 3 and the day indexes 0 to 30, so each
    // pair steps one past an end.
    for (auto [month, day] : {std::pair<qint64, int>{-1, 0}, {4, 0}, {0, 31}, {0, -1}})
        EXPECT_TRUE(snapshot->entriesForDay(month, day).isEmpty());
    // The worker read the saved store: nothing of the main context was touched.
    EXPECT_FALSE(context()->hasChanges());
}

// The refetch reads the sets' days from the store's rows: for every selection state and
// show-tasks mode, the span and the dots are those its tasks' sets give, and no set is made.
TEST_F(DatePickerRefetchTest, TheStoresRowsGiveTheDaysTheTasksSetsGive)
{
    // B archived with time of its own; A selected (state "some tasks").
    finished(b, utcDate(2016, 10, 3, 9), utcDate(2016, 10, 4, 10)); // over midnight: two sets
    b->setIsArchived(true);
    for (HVCDTask* task : {p, a, a1, a2, b, t})
        task->setTaskIsSelected(task == a || task == b);
    save();
    using Visit = std::tuple<QString, qsizetype, qint64, int>;
    for (const HVSelectionState selection : {HVSelectionState::SomeTasks, HVSelectionState::AllTasks})
        for (const HVShowTasks show : {HVShowTasks::All, HVShowTasks::Current, HVShowTasks::Archived}) {
            SCOPED_TRACE(testing::Message() << "selection " << qint64(selection) << ", show " << qint64(show));
            HVUserDefaults2::setSelectionState(selection);
            HVUserDefaults2::setShowTasks(show);
            HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, background.get());
            worker.performAndWait([&] {
                const QList<HVCDTask*> tasks =
                    HVCDTask::getSelectedCoreDataTasks_inContext(&worker).value_or(QList<HVCDTask*>());
                // Registering the tasks beforehand keeps them out of the count, so any later
                // growth comes from other objects.
                worker.fetch<HVCDTask>(HVEntity::Task); // every task made: what comes after is sets
                const qsizetype made = worker.registeredObjectCount();
                const std::optional<HVCDTask::SetDaysByTask> days = HVCDTask::readSetDaysOfEveryTask(&worker);
                ASSERT_TRUE(days);
                // Runs the same two calls with either the row data or null, which makes them use
                // the tasks' own sets. The visits are kept in a vector, so the order of the days
                // must agree as well as their content.
                const auto walk = [&](const HVCDTask::SetDaysByTask* from) {
                    const HVDayRange span = HVCDTask::getEarliestAndLatestHVYearMonthDayOfTasks(tasks, &worker, from);
                    std::vector<Visit> visits;
                    HVCDTask::forEachTaskDayOfTasks(
                        tasks, span, &worker,
                        [&](const HVCDTask* task, qsizetype index, qint64 month, int day) {
                            visits.emplace_back(task->uuid(), index, month, day);
                        },
                        from);
                    return std::pair(span, visits);
                };
                // The walk over the rows has to come first: objects registered by the walk over
                // the sets would otherwise spoil the count checked in between.
                const auto fromRows = walk(&*days);
                EXPECT_EQ(worker.registeredObjectCount(), made) << "no set is made";
                const auto fromSets = walk(nullptr);
                EXPECT_EQ(fromRows.first, fromSets.first);
                EXPECT_EQ(fromRows.second, fromSets.second);
            });
        }
    // The refetch itself, in the last state: B's two days among the dots.
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    // The loop ends with AllTasks and Archived stored, so both settings are written again before
    // this refetch.
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    const auto snapshot = refetchNow();
    // The span opens with the first of B's two days. Its end, 1 February, is a day of a1, whose
    // own selected flag is off while that of a is on.
    EXPECT_EQ(snapshot->earliestAndLatestHVYearMonthDayOfSelectedTasks(), (HVDayRange{20161003, 20170201}));
    EXPECT_EQ(uuidsOf(snapshot->entriesForDate(2016, 10, 4)), b->uuid());
}

TEST_F(DatePickerRefetchTest, NoDataGivesTodayForBothEndsAndOneMonth)
{
    // Only B is considered, and B has no time.
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    for (HVCDTask* task : {p, a, a1, a2, b, t})
        task->setTaskIsSelected(task == b);
    save();
    const auto snapshot = refetchNow();
    // With no time to take a span from, both ends fall back to 5 March 2017, the day these tests
    // run as. That still makes a table of one month, with no entries in it.
    EXPECT_EQ(snapshot->earliestAndLatestHVYearMonthDayOfSelectedTasks(), (HVDayRange{20170305, 20170305}));
    EXPECT_EQ(snapshot->numberOfMonths(), 1);
    EXPECT_TRUE(snapshot->entriesForDate(2017, 3, 5).isEmpty());
}

TEST_F(DatePickerRefetchTest, ACancelledRefetchPublishesNothingAtEachPoint)
{
    for (Checkpoint point :
         {Checkpoint::Waited, Checkpoint::ContextMade, Checkpoint::SpanRead, Checkpoint::TableBuilt}) {
        SCOPED_TRACE(int(point));
        Parking parking(point);
        auto op = HVDatePickerRefetchDataOperation::create(manager.get(), 10 + int(point), 0.0);
        // The hook must be in place before the operation is queued, since a worker may start it at
        // once.
        op->setCheckpointHookForTesting(parking.hook());
        queue.addOperation(op);
        ASSERT_TRUE(parking.waitUntilParked());
        // The worker is held at the checkpoint while the cancel arrives, so the cancel lands at
        // exactly this point and not by chance of timing.
        op->cancel();
        parking.release();
        op->waitUntilFinished();
        drainEvents();
        // The last checkpoint reached is still the parked one, which shows that the operation went
        // no further after its release.
        EXPECT_EQ(parking.reached().back(), point);
        EXPECT_EQ(manager->snapshot()->generation(), 0u);
    }
    // Cancelled after its hand-over was queued, before the main thread took it.
    auto late = HVDatePickerRefetchDataOperation::create(manager.get(), 20, 0.0);
    queue.addOperation(late);
    // Waiting here does not process main-thread events, so the hand-over is still queued when the
    // cancel comes. The drain then delivers it, and it must publish nothing.
    late->waitUntilFinished();
    late->cancel();
    drainEvents();
    EXPECT_EQ(manager->snapshot()->generation(), 0u);
    EXPECT_EQ(redraws, 0);
}

TEST_F(DatePickerRefetchTest, ACancelEndsTheQuietWait)
{
    auto op = manager->refetch(queue, 60.0);
    // Gives the worker time to enter the 60-second wait, so that the cancel has a wait to end.
    QThread::msleep(20);
    QElapsedTimer timer;
    timer.start();
    op->cancel();
    op->waitUntilFinished();
    // The bound is loose for slow machines, yet far below the 60,000 ms that an uninterrupted wait
    // would take.
    EXPECT_LT(timer.elapsed(), 5000);
    drainEvents();
    EXPECT_EQ(redraws, 0);
}

TEST_F(DatePickerRefetchTest, ANewRefetchCancelsTheOnesOfItsKind)
{
    // The long delay keeps this one pending until the second refetch arrives to cancel it.
    auto first = manager->refetch(queue, 60.0);
    auto unrelated = queue.addOperationWithBlock([] {});
    auto second = manager->refetch(queue, 0.0);
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(second->isCancelled());
    EXPECT_GT(second->generation(), first->generation());
    EXPECT_EQ(second->queuePriority(), Operation::QueuePriority::Low);
    unrelated->waitUntilFinished();
    EXPECT_FALSE(unrelated->isCancelled());
    ASSERT_TRUE(processEventsUntil([&] { return redraws == 1; }));
    EXPECT_EQ(manager->snapshot()->generation(), second->generation());
}

TEST_F(DatePickerRefetchTest, AnOlderSnapshotArrivingLateIsDropped)
{
    Parking parking(Checkpoint::TableBuilt);
    // Created directly with fixed generations, because a second call to the manager's refetch
    // would cancel this one and the late arrival would never happen.
    auto older = HVDatePickerRefetchDataOperation::create(manager.get(), 1, 0.0);
    older->setCheckpointHookForTesting(parking.hook());
    queue.addOperation(older);
    ASSERT_TRUE(parking.waitUntilParked());
    auto newer = HVDatePickerRefetchDataOperation::create(manager.get(), 2, 0.0);
    queue.addOperation(newer);
    // The newer operation publishes while the older one is still parked with its table built, so
    // the queue has to run two operations at once.
    ASSERT_TRUE(processEventsUntil([&] { return redraws == 1; }));
    parking.release();
    older->waitUntilFinished();
    drainEvents();
    // The older operation was not cancelled; its hand-over loses only because generation 1 is
    // below the 2 already shown.
    EXPECT_EQ(manager->snapshot()->generation(), 2u);
    EXPECT_EQ(redraws, 1);
}

TEST_F(DatePickerRefetchTest, AManagerGoneBeforeTheHandOverReceivesNothing)
{
    auto op = HVDatePickerRefetchDataOperation::create(manager.get(), 1, 0.0);
    queue.addOperation(op);
    op->waitUntilFinished();
    // The hand-over is already queued when the manager goes, so it must notice this when it runs.
    // Getting through the drain without a crash is the whole check.
    manager.reset();
    drainEvents();
    SUCCEED();
}

TEST_F(DatePickerRefetchTest, AReadErrorPublishesNothingAndTheShownSnapshotStays)
{
    const auto shown = refetchNow();
    ASSERT_EQ(shown->generation(), 1u);
    const QString table = HVModelSchema::model().entity(HVEntity::TimingSet)->tableName();
    sqlite3* db = nullptr;
    // The table is dropped through a separate connection, so the next refetch fails at its read
    // rather than at opening the store.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(tempPath(QStringLiteral("store.sqlite"))).constData(), &db), SQLITE_OK);
    const QByteArray drop = "DROP TABLE " + table.toUtf8();
    ASSERT_EQ(sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Atomic because the handler may run on the worker's thread.
    std::atomic<int> reported{0};
    background->setReadErrorHandler([&](const StoreError&) { ++reported; });

    const auto after = refetchNow();
    // Compares the pointers, not the contents: the manager must still hold the very same snapshot
    // object.
    EXPECT_EQ(after, shown);
    EXPECT_EQ(redraws, 1);
    EXPECT_GT(reported.load(), 0);
}

TEST_F(DatePickerRefetchTest, AReaderThreadSeesOnlyWholeSnapshots)
{
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<qint64> reads{0};
    // From here to the join only EXPECT checks may be used. An ASSERT that returned early would
    // destroy a running std::thread, which ends the program.
    std::thread reader([&] {
        while (!stop.load()) {
            // The shared pointer keeps this snapshot alive through the checks, even if the main
            // thread publishes another meanwhile.
            const std::shared_ptr<const DatePickerSnapshot> s = manager->snapshot();
            ++reads;
            if (s->generation() == 0)
                continue;
            const HVDayRange span = s->earliestAndLatestHVYearMonthDayOfSelectedTasks();
            // Every published state has time on its first and last day.
            const bool whole =
                s->numberOfMonths()
                    == DatePickerSnapshot::absoluteMonth(span.latest) - DatePickerSnapshot::absoluteMonth(span.earliest) + 1
                && !s->entriesForDate(span.earliest / 10000, span.earliest % 10000 / 100, span.earliest % 100).isEmpty()
                && !s->entriesForDate(span.latest / 10000, span.latest % 10000 / 100, span.latest % 100).isEmpty();
            if (!whole)
                ++torn;
        }
    });
    // Each round moves the span's last day on and saves; most refetches are cancelled by
    // the next one.
    for (int i = 1; i <= 12; ++i) {
        finished(t, utcDate(2017, 3, i, 9), utcDate(2017, 3, i, 10));
        save();
        manager->refetch(queue, 0.0);
        // Lets hand-overs through between rounds, so the reader can meet snapshots being replaced
        // and not just the final one.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    // The last hand-over is queued by the time its operation finishes, so the drain must follow
    // this wait. The reader is stopped only afterwards, which keeps it running across that
    // publication too.
    queue.waitUntilAllOperationsAreFinished();
    drainEvents();
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(manager->snapshot()->earliestAndLatestHVYearMonthDayOfSelectedTasks().latest, 20170312);
    // How many refetches get through before being cancelled depends on timing, so only a lower
    // bound holds.
    EXPECT_GE(redraws, 1);
}

TEST_F(DatePickerRefetchTest, TimingsAtAbsurdDatesCostNoTableSizedByTheSpan)
{
    finished(b, utcDate(1900, 1, 1, 9), utcDate(1900, 1, 1, 10));
    finished(b, utcDate(9999, 12, 31, 9), utcDate(9999, 12, 31, 10));
    save();
    const auto snapshot = refetchNow();
    const HVDayRange span = snapshot->earliestAndLatestHVYearMonthDayOfSelectedTasks();
    // The bounds accept a span that takes in the absurd dates as well as one that leaves them out,
    // as long as the ordinary days stay inside.
    EXPECT_LE(span.earliest, 20161130);
    EXPECT_GE(span.latest, 20170201);
    EXPECT_EQ(snapshot->numberOfMonths(),
              DatePickerSnapshot::absoluteMonth(span.latest) - DatePickerSnapshot::absoluteMonth(span.earliest) + 1);
    // January 1900 to December 9999 is 97,200 months. Even one byte for each would pass this
    // limit, so storage has to follow the days with data.
    EXPECT_LT(snapshot->memoryUsage(), 16u * 1024);
    EXPECT_EQ(uuidsOf(snapshot->entriesForDate(2016, 12, 15)), t->uuid());
}

TEST_F(DatePickerRefetchTest, AllSelectedStartsWithTheAllTimeRangeMode)
{
    for (auto [mode, allSelected] : {std::pair<qint64, bool>{0, false}, {1, false}, {2, true}}) {
        // The mode is stored before the manager is made, because its starting state is what gets
        // checked; no refetch runs here.
        HVUserDefaults2::setTimeIntervalDuration(mode);
        HVDatePickerManager fresh(nullptr, background.get());
        EXPECT_EQ(fresh.allSelectedInDatePicker(), allSelected) << mode;
    }
}
