/*
 * Keeps one current snapshot for the date picker and starts the background work that replaces it.
 * refetch() cancels earlier refetches on the queue, numbers the new one and queues it; the result
 * comes back through publish(), which compares those numbers under the mutex. Readers copy the
 * shared pointer under the same mutex, so a swap leaves the snapshot they already hold intact.
 */
#include "datepicker/state/HVDatePickerManager.h"

#include "datepicker/state/HVDatePickerRefetchDataOperation.h"

#include "model/records/HVUserDefaults2.h"
#include "util/SharedQueue.h"

HVDatePickerManager::HVDatePickerManager(ConsideredTasksInterface* consideredTasks,
                                         PersistentStoreCoordinator* coordinator, QObject* parent)
    : QObject(parent),
      m_consideredTasks(consideredTasks),
      m_coordinator(coordinator),
      m_snapshot(std::make_shared<DatePickerSnapshot>())
{
    m_allSelected.store(HVUserDefaults2::timeIntervalDuration() == 2);
}

HVDatePickerManager::~HVDatePickerManager()
{
    // A refetch still queued or running is cancelled and waited for: it reads through the
    // coordinator, which may go soon after the manager. Its hand-over finds no manager.
    std::vector<std::shared_ptr<Operation>> mine;
    for (const std::shared_ptr<Operation>& op : SharedQueue::sharedOperationQueue().operations())
        if (auto* refetch = dynamic_cast<HVDatePickerRefetchDataOperation*>(op.get()); refetch && refetch->isFor(this)) {
            // All matches are cancelled before the first wait, so they can wind down side by side
            // instead of one after another.
            op->cancel();
            mine.push_back(op);
        }
    for (const std::shared_ptr<Operation>& op : mine)
        op->waitUntilFinished();
}

std::shared_ptr<const DatePickerSnapshot> HVDatePickerManager::snapshot() const
{
    QMutexLocker lock(&m_mutex);
    return m_snapshot;
}

bool HVDatePickerManager::publish(std::shared_ptr<const DatePickerSnapshot> snapshot)
{
    if (!snapshot)
        return false;
    {
        QMutexLocker lock(&m_mutex);
        // Equal numbers are refused too: with generation 3 published, 2 and 3 return false and 4
        // is taken.
        if (snapshot->generation() <= m_snapshot->generation())
            return false;
        m_snapshot = std::move(snapshot);
    }
    // Emitted once the lock is released: a directly connected slot that calls snapshot() would
    // otherwise block on the non-recursive mutex this thread still held.
    emit redrawTrigger();
    return true;
}

std::shared_ptr<HVDatePickerRefetchDataOperation> HVDatePickerManager::refetch(OperationQueue& queue,
                                                                               double delaySeconds)
{
    if (!m_coordinator)
        return nullptr;
    for (const std::shared_ptr<Operation>& op : queue.operations())
        if (dynamic_cast<HVDatePickerRefetchDataOperation*>(op.get()))
            op->cancel();
    auto op = HVDatePickerRefetchDataOperation::create(this, m_nextGeneration++, delaySeconds);
    queue.addOperation(op);
    return op;
}

std::shared_ptr<HVDatePickerRefetchDataOperation> HVDatePickerManager::refetch()
{
    return refetch(SharedQueue::sharedOperationQueue());
}
