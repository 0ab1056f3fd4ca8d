/*
 * Runs operations on a private thread pool in priority order, within a limit on how many run at
 * once. An added operation sits in waiting and unfinished until dispatchLocked gives it a slot;
 * its pool task then calls run, finished and signalDone, and finished passes the freed slot on.
 * Cancelling a waiting operation starts it outside the limit, so that it skips main but still
 * completes. The queue's mutex guards QueueState, which each task keeps alive by a reference; an
 * operation's own mutex guards its name, priority, completion block and link to the queue.
 */
#include "platform/OperationQueue.h"
#include "platform/BlockOperation.h"

#include <QThread>
#include <QThreadPool>

#include <exception>

struct Operation::QueueState : std::enable_shared_from_this<Operation::QueueState>
{
    struct Waiting
    {
        int priority;
        quint64 seq;
        std::shared_ptr<Operation> op;
    };

    mutable QMutex mutex;
    QWaitCondition allDone;
    QThreadPool* pool = nullptr;
    QString name;
    int maxConcurrent = -1;
    bool suspended = false;
    quint64 nextSeq = 0;
    int running = 0;
    std::vector<Waiting> waiting;
    std::vector<std::shared_ptr<Operation>> unfinished; // in the order added

    int limit() const { return maxConcurrent > 0 ? maxConcurrent : std::max(1, QThread::idealThreadCount()); }

    // Starts what the limit allows. Called with the mutex held.
    void dispatchLocked()
    {
        while (!suspended && running < limit() && !waiting.empty()) {
            // The greatest element is the one with the highest priority and, among equals, the
            // lowest seq: of (0, seq 1), (4, seq 2) and (4, seq 3) it picks seq 2.
            auto best = std::max_element(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
                return a.priority < b.priority || (a.priority == b.priority && a.seq > b.seq);
            });
            std::shared_ptr<Operation> op = best->op;
            waiting.erase(best);
            ++running;
            start(op, true);
        }
    }

    // `counted` tells whether the operation holds one of the running slots; finished must get the
    // same value, or the count would drift.
    void start(const std::shared_ptr<Operation>& op, bool counted)
    {
        auto self = shared_from_this();
        pool->start([self, op, counted] {
            op->run();
            self->finished(op.get(), counted);
            op->signalDone(); // after the queue has let it go
        });
    }

    void finished(Operation* op, bool counted)
    {
        QMutexLocker lock(&mutex);
        std::erase_if(unfinished, [op](const auto& p) { return p.get() == op; });
        if (counted)
            --running;
        dispatchLocked();
        // Waiting operations are in unfinished too, so empty means that none is waiting or
        // running.
        if (unfinished.empty())
            allDone.wakeAll();
    }

    // A waiting operation was cancelled: it finishes now, without waiting for a slot.
    void cancelled(Operation* op)
    {
        QMutexLocker lock(&mutex);
        auto it = std::find_if(waiting.begin(), waiting.end(), [op](const Waiting& w) { return w.op.get() == op; });
        if (it == waiting.end())
            return; // already started
        std::shared_ptr<Operation> keep = it->op;
        waiting.erase(it);
        start(keep, false);
    }
};

// ---------------------------------------------------------------------------------------

void Operation::cancel()
{
    // Only the first call goes on. A main already running is not interrupted; it has to check the
    // flag itself.
    if (m_cancelled.exchange(true))
        return;
    std::shared_ptr<QueueState> queue;
    {
        QMutexLocker lock(&m_mutex);
        queue = m_queue.lock();
    }
    if (queue)
        queue->cancelled(this);
}

Operation::QueuePriority Operation::queuePriority() const
{
    QMutexLocker lock(&m_mutex);
    return m_priority;
}

void Operation::setQueuePriority(QueuePriority priority)
{
    QMutexLocker lock(&m_mutex);
    m_priority = priority;
}

QString Operation::name() const
{
    QMutexLocker lock(&m_mutex);
    return m_name;
}

void Operation::setName(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_name = name;
}

void Operation::setCompletionBlock(std::function<void()> block)
{
    QMutexLocker lock(&m_mutex);
    m_completion = std::move(block);
}

// Returns after the completion block has run and the queue has dropped the operation. It blocks
// for as long as the operation has not been added to a queue.
void Operation::waitUntilFinished()
{
    QMutexLocker lock(&m_mutex);
    while (!m_doneAndCompleted)
        m_done.wait(&m_mutex);
}

void Operation::run()
{
    if (!m_cancelled.load()) {
        m_executing.store(true);
        try {
            main();
        } catch (const std::exception& e) {
            qWarning("Operation %s failed: %s", qPrintable(name()), e.what());
        } catch (...) {
            qWarning("Operation %s failed", qPrintable(name()));
        }
        m_executing.store(false);
    }
    m_finished.store(true);
    std::function<void()> completion;
    {
        QMutexLocker lock(&m_mutex);
        // Taken out under the lock but called outside it, so the block may use the operation's own
        // methods; what it captured is released when run returns.
        completion = std::move(m_completion);
        m_completion = nullptr;
    }
    if (completion)
        completion();
}

void Operation::signalDone()
{
    QMutexLocker lock(&m_mutex);
    m_doneAndCompleted = true;
    m_done.wakeAll();
}

// ---------------------------------------------------------------------------------------

OperationQueue::OperationQueue()
    : m_state(std::make_shared<Operation::QueueState>()), m_pool(std::make_unique<QThreadPool>())
{
    m_state->pool = m_pool.get();
    // Cancelled operations finish on threads beyond the limit, so they need not wait for a slot.
    m_pool->setMaxThreadCount(m_state->limit() + 1);
}

OperationQueue::~OperationQueue()
{
    waitUntilAllOperationsAreFinished();
    // The wait above can end while the last task is still in signalDone, so the pool is waited for
    // as well.
    m_pool->waitForDone();
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->maxConcurrent = count > 0 ? count : -1;
    m_pool->setMaxThreadCount(m_state->limit() + 1);
    // A raised limit starts waiting operations at once. A lowered one stops nothing: with 4
    // running and a new limit of 2, the next starts when 1 is left.
    m_state->dispatchLocked();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->maxConcurrent;
}

void OperationQueue::setName(const QString& name)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->name = name;
    m_pool->setObjectName(name);
}

QString OperationQueue::name() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->name;
}

void OperationQueue::setSuspended(bool suspended)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->suspended = suspended;
    m_state->dispatchLocked();
}

bool OperationQueue::isSuspended() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->suspended;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    if (!operation)
        return;
    int priority;
    {
        QMutexLocker opLock(&operation->m_mutex);
        if (operation->m_enqueued || operation->isFinished()) {
            qWarning("OperationQueue \"%s\": an operation can be added only once", qPrintable(name()));
            return;
        }
        operation->m_enqueued = true;
        operation->m_queue = m_state;
        // The priority is read once, here: changing it later does not move an operation already
        // queued.
        priority = int(operation->m_priority);
    }
    QMutexLocker lock(&m_state->mutex);
    m_state->unfinished.push_back(operation);
    // Cancelled before it was added: it completes without a slot, even while the queue is
    // suspended.
    if (operation->isCancelled())
        m_state->start(operation, false);
    else
        m_state->waiting.push_back({priority, m_state->nextSeq++, std::move(operation)});
    m_state->dispatchLocked();
}

std::shared_ptr<Operation> OperationQueue::addOperationWithBlock(std::function<void()> block)
{
    auto op = std::make_shared<BlockOperation>(std::move(block));
    addOperation(op);
    return op;
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->unfinished;
}

int OperationQueue::operationCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->unfinished.size());
}

void OperationQueue::cancelAllOperations()
{
    // Works on a copy of the list, since cancel takes the queue's mutex itself.
    for (const auto& op : operations())
        op->cancel();
}

// An operation of this queue must not call this, as it would wait for itself. On a suspended queue
// it blocks until the waiting operations are resumed or cancelled.
void OperationQueue::waitUntilAllOperationsAreFinished()
{
    QMutexLocker lock(&m_state->mutex);
    while (!m_state->unfinished.empty())
        m_state->allDone.wait(&m_state->mutex);
}
