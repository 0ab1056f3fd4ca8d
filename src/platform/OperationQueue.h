// Operations run on worker threads by a queue (the original platform's operation
// queues). A queue runs at most maxConcurrentOperationCount operations at once; among the
// waiting ones the highest priority starts first (ties: the order they were added).
//
// An operation cancelled before it starts never runs its main(): it finishes without
// running (its completion callback still runs, on a worker thread). An operation cancelled
// while running goes on; its main() should look at isCancelled() and stop early.
//
// Operation and OperationQueue share the queue's private state (Operation::QueueState) and
// stay together here; BlockOperation, the operation of one function, has its own header.
#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

class Operation
{
public:
    enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const { return m_executing.load(); }
    bool isFinished() const { return m_finished.load(); }

    // Set before the operation is added; later changes do not move it in its queue.
    QueuePriority queuePriority() const;
    void setQueuePriority(QueuePriority priority);
    QString name() const;
    void setName(const QString& name);
    // Runs on the worker thread once the operation has finished (run or cancelled), before
    // the queue counts it as done.
    void setCompletionBlock(std::function<void()> block);

    // Blocks until the operation has finished, its completion callback has run and its
    // queue has let it go (an operation never added to a queue never finishes).
    void waitUntilFinished();

protected:
    // The work; runs on a worker thread.
    virtual void main() = 0;

private:
    friend class OperationQueue;
    struct QueueState;
    // Runs main() unless cancelled, then finishes and runs the completion callback.
    void run();
    // Releases waitUntilFinished().
    void signalDone();

    mutable QMutex m_mutex;
    QWaitCondition m_done;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
    bool m_doneAndCompleted = false; // guarded by m_mutex
    bool m_enqueued = false;          // guarded by m_mutex
    QueuePriority m_priority = QueuePriority::Normal;
    QString m_name;
    std::function<void()> m_completion;
    std::weak_ptr<QueueState> m_queue;
};

class OperationQueue
{
public:
    OperationQueue();
    // Waits for every operation added (it does not cancel them).
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // -1 (the default): as many as the machine has cores.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    void setName(const QString& name);
    QString name() const;
    // A suspended queue starts nothing new; running operations go on.
    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Adds an operation that was never added anywhere (others are refused with a warning).
    void addOperation(std::shared_ptr<Operation> operation);
    std::shared_ptr<Operation> addOperationWithBlock(std::function<void()> block);

    // The operations not yet finished, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;
    void cancelAllOperations();
    // Blocks until every operation added so far (and every one added meanwhile) has finished.
    void waitUntilAllOperationsAreFinished();

private:
    std::shared_ptr<Operation::QueueState> m_state;
    std::unique_ptr<QThreadPool> m_pool;
};
