/*
 * Checks how an operation queue orders, limits, cancels and suspends work that runs on other
 * threads. Most cases avoid timing: one operation is parked at a gate to fill the only slot,
 * further operations are queued behind it, and opening the gate lets the queue drain. Results are
 * gathered in atomics or a locked log and read after waitUntilAllOperationsAreFinished.
 */
#include "platform/OperationQueue.h"
#include "platform/BlockOperation.h"

#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/TestSupport.h"

namespace {
// A gate that operations wait at until the test opens it.
class Gate
{
public:
    // Announces the arrival before blocking, so the test can tell that the operation has really
    // started. The loop rechecks m_open after each wake-up, which also covers spurious ones.
    void wait()
    {
        QMutexLocker lock(&m_mutex);
        ++m_waiting;
        m_arrived.wakeAll();
        while (!m_open)
            m_cond.wait(&m_mutex);
    }
    // Arrivals are counted and never reset, so it returns at once if n operations came before the
    // call.
    void waitForArrivals(int n)
    {
        QMutexLocker lock(&m_mutex);
        while (m_waiting < n)
            m_arrived.wait(&m_mutex);
    }
    // The gate stays open from here on: later callers of wait pass straight through.
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_cond.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_cond, m_arrived;
    int m_waiting = 0;
    bool m_open = false;
};

// The lock covers appends from worker threads. The tests read log directly, which needs the queue
// to be finished first.
struct Recorder
{
    QMutex mutex;
    QStringList log;
    void add(const QString& s)
    {
        QMutexLocker lock(&mutex);
        log << s;
    }
};

std::shared_ptr<Operation> named(Recorder& r, const QString& name, Operation::QueuePriority p)
{
    // The name is copied into the block, but the recorder is held by reference and must outlive
    // the operation.
    auto op = std::make_shared<BlockOperation>([&r, name] { r.add(name); });
    op->setName(name);
    op->setQueuePriority(p);
    return op;
}
} // namespace

TEST(OperationQueue, HigherPriorityStartsFirstAmongWaitingOnesTiesInOrder)
{
    OperationQueue queue;
    queue.setName("test queue");
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    Recorder r;
    queue.addOperationWithBlock([&] { gate.wait(); });
    gate.waitForArrivals(1); // the queue is busy: the rest wait
    using P = Operation::QueuePriority;
    queue.addOperation(named(r, "low", P::Low));
    queue.addOperation(named(r, "normal1", P::Normal));
    queue.addOperation(named(r, "veryHigh", P::VeryHigh));
    queue.addOperation(named(r, "normal2", P::Normal));
    queue.addOperation(named(r, "veryLow", P::VeryLow));
    queue.addOperation(named(r, "high", P::High));
    // The one at the gate still counts: 1 running + 6 waiting = 7.
    EXPECT_EQ(queue.operationCount(), 7);
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(r.log, QStringList({"veryHigh", "high", "normal1", "normal2", "low", "veryLow"}));
    EXPECT_TRUE(queue.operations().empty());
    EXPECT_EQ(queue.name(), "test queue");
}

TEST(OperationQueue, CancelledBeforeStartingNeverRunsButCompletes)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    auto running = std::make_shared<BlockOperation>([&] { gate.wait(); });
    std::atomic<bool> sawCancel{false};
    // Capturing running by reference keeps the operation from owning itself through its own
    // completion block. The variable must therefore stay alive until the block has run.
    running->setCompletionBlock([&] { sawCancel = running->isCancelled(); });
    queue.addOperation(running);
    gate.waitForArrivals(1);
    EXPECT_TRUE(running->isExecuting());

    std::atomic<int> ran{0}, completed{0};
    std::vector<std::shared_ptr<Operation>> waiting;
    for (int i = 0; i < 3; ++i) {
        auto op = std::make_shared<BlockOperation>([&] { ++ran; });
        op->setCompletionBlock([&] { ++completed; });
        waiting.push_back(op);
        queue.addOperation(op);
    }
    // One cancelled alone finishes at once, though the only slot is busy.
    waiting[0]->cancel();
    waiting[0]->waitUntilFinished();
    EXPECT_TRUE(waiting[0]->isFinished());
    // The running operation and two waiting ones are left; the cancelled one has already gone from
    // the count.
    EXPECT_EQ(queue.operationCount(), 3);

    queue.cancelAllOperations(); // the running one is told, and goes on
    EXPECT_TRUE(running->isCancelled());
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 0);
    // Completion blocks run for cancelled operations too, including the one that finished early.
    EXPECT_EQ(completed.load(), 3);
    EXPECT_TRUE(sawCancel);
    for (const auto& op : waiting)
        EXPECT_TRUE(op->isFinished() && !op->isExecuting());

    // An operation cancelled before it is added never runs either.
    auto early = std::make_shared<BlockOperation>([&] { ++ran; });
    early->cancel();
    queue.addOperation(early);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 0);
    EXPECT_TRUE(early->isFinished());
}

TEST(OperationQueue, RespectsTheConcurrencyLimitAndWaitsForOperationsAddedMeanwhile)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    std::atomic<int> now{0}, peak{0}, done{0};
    auto work = [&] {
        const int n = ++now;
        // Raises peak to n without losing a higher value from another thread. A failed exchange
        // reloads p, so the loop ends once peak is at least n.
        int p = peak.load();
        while (n > p && !peak.compare_exchange_weak(p, n)) {
        }
        // Holds the slot for a moment so that operations overlap and a broken limit would show up
        // in peak.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --now;
        ++done;
    };
    for (int i = 0; i < 10; ++i)
        queue.addOperationWithBlock([&, i] {
            work();
            // The addition happens while operation 0 is unfinished, so the queue cannot look empty
            // in between. The total is 10 + 1 = 11.
            if (i == 0) // an operation that adds another
                queue.addOperationWithBlock(work);
        });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 11);
    EXPECT_LE(peak.load(), 2);
}

TEST(OperationQueue, SuspendedQueueStartsNothingAndAnOperationIsAddedOnlyOnce)
{
    OperationQueue queue;
    queue.setSuspended(true);
    std::atomic<int> ran{0};
    auto op = queue.addOperationWithBlock([&] { ++ran; });
    queue.addOperation(op); // refused: already in a queue
    // Gives a wrongly started operation time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(queue.operationCount(), 1);
    queue.setSuspended(false);
    op->waitUntilFinished();
    queue.waitUntilAllOperationsAreFinished();
    // Had the second addition been accepted, the count could have reached 2.
    EXPECT_EQ(ran.load(), 1);
}
