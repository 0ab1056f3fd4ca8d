// The charts' background operations on a real store file and its second coordinator:
// results reach the chart on the main thread in request order, cancelled and stale ones
// never, a vanished chart receives nothing, a read error hands nothing over; and on the
// shared queue, while the main thread saves, every result applied is a saved state's.
#include "ChartDataFixture.h"

#include "charts/data/HVBarChartOperation.h"
#include "charts/data/HVLineChartOperation.h"

#include "util/SharedQueue.h"

#include "support/EventLoopWaits.h"
#include "support/OperationParking.h"

#include "platform/objectgraph/ManagedObjectModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <sqlite3.h>

#include <mutex>
#include <numeric>
#include <set>

namespace {

using Checkpoint = ChartDataOperation::Checkpoint;

// Stands in for a chart: it keeps each result it is given with its request number, at the same
// index in both vectors. Results dropped on the way do not reach `applyChartData`, so the vectors
// show exactly what was applied.
template <class Data>
class FakeChart : public ChartResultSink<Data>
{
public:
    std::vector<quint64> numbers;
    std::vector<std::shared_ptr<const Data>> results;
    // Once set it stays set, so a single delivery on a wrong thread is not hidden by later correct
    // ones.
    bool offMainThread = false;

protected:
    void applyChartData(std::shared_ptr<const Data> data, quint64 requestNumber) override
    {
        offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        numbers.push_back(requestNumber);
        results.push_back(std::move(data));
    }
};

using Parking = OperationParking<Checkpoint>;
using hvtest::drainEvents;
using hvtest::processEventsUntil;

} // namespace

// Operations read through `background`, a second coordinator on the same store file, while the
// tests change and save the main context. Results arrive through the main thread's event loop, so
// a test has to process events before it can see one.
class ChartOperationsTest : public ChartDataFixture
{
protected:
    void SetUp() override
    {
        ChartDataFixture::SetUp();
        StoreError error;
        // The fixture's tasks must be in the file before the second coordinator reads it; unsaved
        // objects would be invisible to the operations.
        ASSERT_TRUE(context()->save(&error)) << error.message.toStdString();
        background = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
        ASSERT_TRUE(background->addStore(tempPath(QStringLiteral("store.sqlite"))));
        // Room for a second operation while one is parked, on any number of cores.
        queue.setMaxConcurrentOperationCount(4);
    }
    void TearDown() override
    {
        // The order matters: operations hold a plain pointer to `background`, so they must be
        // finished, and their queued hand-overs delivered, before it is destroyed.
        queue.waitUntilAllOperationsAreFinished();
        drainEvents();
        background.reset();
    }

    // Makes an operation without queueing it. The request number is taken here, so the order of
    // creation, not of running, decides which result is newer. The hook has to be set before the
    // operation is queued, or it could run past its checkpoint.
    std::shared_ptr<HVBarChartOperation> barOperation(FakeChart<BarChartData>& chart, Parking* parking = nullptr)
    {
        ChartRequest r = request();
        r.number = chart.nextRequestNumber();
        auto op = HVBarChartOperation::create(&chart, r, background.get());
        if (parking)
            op->setCheckpointHookForTesting(parking->hook());
        return op;
    }

    std::unique_ptr<PersistentStoreCoordinator> background;
    OperationQueue queue;
};

TEST_F(ChartOperationsTest, TheResultReachesTheChartOnTheMainThreadWithItsNumber)
{
    FakeChart<BarChartData> bars;
    FakeChart<LineChartData> lines;
    // Each chart numbers its own requests, so the first bar request is number 1 whatever the line
    // chart asks for.
    auto bar = barOperation(bars);
    ChartRequest r = request();
    r.number = lines.nextRequestNumber();
    auto line = HVLineChartOperation::create(&lines, r, background.get());
    EXPECT_EQ(bar->queuePriority(), Operation::QueuePriority::Low);
    queue.addOperation(bar);
    queue.addOperation(line);
    // Blocking on the operations alone would not do: the results are applied only when this thread
    // processes its events.
    ASSERT_TRUE(processEventsUntil([&] { return bars.numbers.size() == 1 && lines.numbers.size() == 1; }));
    EXPECT_FALSE(bars.offMainThread);
    EXPECT_EQ(bars.numbers, std::vector<quint64>{1});
    EXPECT_EQ(bars.lastAppliedRequestNumber(), 1u);
    EXPECT_EQ(describe(*bars.results.front()), QStringLiteral("17176:[60] 17178:[0,30] 17179:[0,0,10] | A1 A2 T"));
    // The line chart counts days from the first, 10 January, so the 12th is index 2. P's own 5
    // minutes on the 11th are missing here as well.
    EXPECT_EQ(describe(*lines.results.front()), QStringLiteral("0:60 2:30 3:10"));
    // The worker read the saved store, not the main context's objects: nothing was saved.
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(ChartOperationsTest, ACancelledOperationAppliesNothingAtEachCheckpoint)
{
    // Parking the worker at the checkpoint makes the moment of cancelling certain. It must be
    // released before the wait, which would otherwise not end.
    for (Checkpoint point : {Checkpoint::Start, Checkpoint::ContextMade, Checkpoint::Computed, Checkpoint::HandOver}) {
        SCOPED_TRACE(int(point));
        FakeChart<BarChartData> chart;
        Parking parking(point);
        auto op = barOperation(chart, &parking);
        queue.addOperation(op);
        ASSERT_TRUE(parking.waitUntilParked());
        op->cancel();
        parking.release();
        op->waitUntilFinished();
        // Delivers a hand-over if one was queued by mistake, so that the empty list below proves
        // something.
        drainEvents();
        EXPECT_TRUE(chart.numbers.empty());
        // It stopped where it was cancelled.
        EXPECT_EQ(parking.reached().back(), point);
    }
}

TEST_F(ChartOperationsTest, CancelledBeforeItStartsOrBeforeTheMainThreadTakesTheResult)
{
    // Cancelled while waiting: main() never runs.
    FakeChart<BarChartData> chart;
    // Without a checkpoint it parks nowhere and just records the ones reached.
    Parking parking(std::nullopt);
    // A suspended queue holds the operation back, so the cancel is sure to come before its start.
    queue.setSuspended(true);
    auto waiting = barOperation(chart, &parking);
    queue.addOperation(waiting);
    waiting->cancel();
    queue.setSuspended(false);
    waiting->waitUntilFinished();
    drainEvents();
    EXPECT_TRUE(parking.reached().empty());
    EXPECT_TRUE(chart.numbers.empty());

    // Cancelled after the hand-over was queued, before the main thread took it.
    auto late = barOperation(chart);
    queue.addOperation(late);
    // Waiting blocks this thread without processing events, so the finished result is still queued
    // when the cancel comes. The cancel must therefore be checked again at delivery.
    late->waitUntilFinished();
    late->cancel();
    drainEvents();
    EXPECT_TRUE(chart.numbers.empty());
}

// Request 1 is held just before its hand-over while request 2 overtakes it. When 1 arrives, 2 has
// already been applied, so 1 is dropped and the last applied number stays 2.
TEST_F(ChartOperationsTest, AnOlderResultArrivingLateIsDropped)
{
    FakeChart<BarChartData> chart;
    Parking parking(Checkpoint::HandOver);
    auto older = barOperation(chart, &parking);
    auto newer = barOperation(chart);
    queue.addOperation(older);
    ASSERT_TRUE(parking.waitUntilParked());
    queue.addOperation(newer);
    ASSERT_TRUE(processEventsUntil([&] { return chart.numbers.size() == 1; }));
    parking.release();
    older->waitUntilFinished();
    drainEvents();
    EXPECT_EQ(chart.numbers, std::vector<quint64>{2});
    EXPECT_EQ(chart.lastAppliedRequestNumber(), 2u);

    // Results that arrive in order are all applied.
    auto third = barOperation(chart);
    queue.addOperation(third);
    ASSERT_TRUE(processEventsUntil([&] { return chart.numbers.size() == 2; }));
    EXPECT_EQ(chart.numbers, (std::vector<quint64>{2, 3}));
}

TEST_F(ChartOperationsTest, ARefetchCancelsTheExecutingOperationOfItsKind)
{
    FakeChart<BarChartData> chart;
    // At this point the first operation already has its result, so nothing but the cancel keeps it
    // from the chart.
    Parking parking(Checkpoint::Computed);
    auto first = barOperation(chart, &parking);
    queue.addOperation(first);
    ASSERT_TRUE(parking.waitUntilParked());
    // Cancels the running bar operation, then queues a new one with the chart's next number, 2.
    auto second = addChartRefetchOperation<HVBarChartOperation>(&chart, ChartKind::Bar, background.get(), queue);
    EXPECT_TRUE(first->isCancelled());
    EXPECT_EQ(second->request().number, 2u);
    parking.release();
    ASSERT_TRUE(processEventsUntil([&] { return !chart.numbers.empty(); }));
    // The new result may arrive while the first operation is still ending; waiting for both and
    // draining again would bring a stray result 1 to light.
    queue.waitUntilAllOperationsAreFinished();
    drainEvents();
    EXPECT_EQ(chart.numbers, std::vector<quint64>{2});
}

TEST_F(ChartOperationsTest, AChartGoneBeforeItsResultArrivesReceivesNothing)
{
    auto chart = std::make_unique<FakeChart<BarChartData>>();
    auto op = barOperation(*chart);
    queue.addOperation(op);
    op->waitUntilFinished();
    // The worker is done but its hand-over is still queued, so the chart is destroyed between the
    // two. The test passes if delivering it does not touch the dead chart.
    chart.reset();
    drainEvents(); // the hand-over finds no chart
    SUCCEED();
}

TEST_F(ChartOperationsTest, AReadErrorHandsNothingOver)
{
    // The timing sets' table disappears under the second connection.
    const QString table = HVModelSchema::model().entity(HVEntity::TimingSet)->tableName();
    sqlite3* db = nullptr;
    // A separate plain SQLite connection drops the table, so neither coordinator knows of the
    // change and the operation's read fails.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(tempPath(QStringLiteral("store.sqlite"))).constData(), &db), SQLITE_OK);
    const QByteArray drop = "DROP TABLE " + table.toUtf8();
    ASSERT_EQ(sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::vector<StoreError> reported;
    // The handler may be called on the worker's thread, so the list is locked both there and when
    // it is read below.
    std::mutex mutex;
    background->setReadErrorHandler([&](const StoreError& e) {
        std::lock_guard lock(mutex);
        reported.push_back(e);
    });

    FakeChart<BarChartData> chart;
    auto op = barOperation(chart);
    queue.addOperation(op);
    op->waitUntilFinished();
    drainEvents();
    EXPECT_TRUE(chart.numbers.empty());
    std::lock_guard lock(mutex);
    EXPECT_FALSE(reported.empty());
}

TEST_F(ChartOperationsTest, EveryResultAppliedWhileTheMainThreadSavesIsASavedState)
{
    // Each save adds a minute to T; the charts' total is 100 minutes plus the saves seen.
    FakeChart<BarChartData> chart;
    FakeChart<LineChartData> lines;
    // The start is 60 of A1, 30 of A2 and 10 of T; each save below adds the next permitted total.
    std::set<double> savedTotals{100 * 60.0};
    OperationQueue& shared = SharedQueue::sharedOperationQueue();
    std::vector<std::shared_ptr<ChartDataOperation>> ops;
    for (int i = 1; i <= 40; ++i) {
        // The day stays within 1 to 28, so it is valid in February. Days repeat after 28 rounds,
        // but the minute differs: rounds 1 and 29 both fall on the 2nd, at 09:01 and 09:29.
        const Date start = utcDate(2017, 2, 1 + i % 28, 9, i);
        finished(t, start, start.addingTimeInterval(60));
        StoreError error;
        ASSERT_TRUE(context()->save(&error)) << error.message.toStdString();
        savedTotals.insert((100 + i) * 60.0);
        // Every fourth save, from the first on, starts a bar and a line operation: ten of each,
        // running while further saves go on.
        if (i % 4 == 1) {
            ops.push_back(barOperation(chart));
            ChartRequest r = request();
            r.number = lines.nextRequestNumber();
            ops.push_back(HVLineChartOperation::create(&lines, r, background.get()));
            shared.addOperation(ops.end()[-2]);
            shared.addOperation(ops.back());
        }
        // Lets results be applied between saves instead of all at the end.
        QCoreApplication::processEvents();
    }
    // These run on the shared queue, which `TearDown` does not wait for, so they must finish here
    // while the charts and the coordinator still exist.
    for (const auto& op : ops)
        op->waitUntilFinished();
    drainEvents();
    ASSERT_FALSE(chart.numbers.empty());
    ASSERT_FALSE(lines.numbers.empty());
    // Overtaken results are dropped, so there may be fewer than ten, but their numbers must rise.
    EXPECT_TRUE(std::is_sorted(chart.numbers.begin(), chart.numbers.end()));
    EXPECT_TRUE(std::is_sorted(lines.numbers.begin(), lines.numbers.end()));
    for (const auto& result : chart.results) {
        // A total outside the set would mean a read that mixed two saves. The columns are added up
        // as well, since they must come from the same state as the total.
        EXPECT_TRUE(savedTotals.count(result->totalTime)) << result->totalTime / 60 << " minutes";
        double columns = 0;
        for (qsizetype c = 0; c < result->numberOfColumns(); ++c)
            columns += result->y(c);
        EXPECT_DOUBLE_EQ(columns, result->totalTime);
    }
    for (const auto& result : lines.results) {
        EXPECT_TRUE(savedTotals.count(result->totalTime)) << result->totalTime / 60 << " minutes";
        EXPECT_DOUBLE_EQ(std::accumulate(result->dayTotals.cbegin(), result->dayTotals.cend(), 0.0), result->totalTime);
    }
}
