// The date range picker's state, made when the main window opens and dropped when it closes
// (the application delegate reaches it as datePickerManager()).
//
// It holds the "all selected" flag (everything counts as selected: all time, or the data
// display hidden; the day tiles then draw no band), lends out the considered tasks (the
// delegate's one list; it does not own them), and publishes what the month list draws: one
// immutable DatePickerSnapshot, replaced whole. A refetch (refetch()) computes a new one on
// the shared queue; the snapshot is taken up on the main thread only when its refetch was
// not cancelled and is newer than the one published, and redrawTrigger() is emitted after
// that swap.
//
// Lives on the main thread. Destroying it cancels its refetches on the shared queue and
// waits for them to stop (a refetch stops at its next check, at most one step). snapshot() and allSelectedInDatePicker() may be read from any
// thread: a reader always sees one whole snapshot.
#pragma once

#include "datepicker/state/DatePickerSnapshot.h"

#include "model/services/HVDatePickerManagerService.h"

#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class ConsideredTasksInterface;
class HVDatePickerRefetchDataOperation;
class OperationQueue;
class PersistentStoreCoordinator;

class HVDatePickerManager : public QObject, public HVDatePickerManagerService
{
    Q_OBJECT
public:
    // `consideredTasks` (may be null) and `coordinator` (the store's second connection; null:
    // no refetch runs) must outlive the manager. The flag starts
    // set exactly when the stored range mode is all time.
    HVDatePickerManager(ConsideredTasksInterface* consideredTasks, PersistentStoreCoordinator* coordinator,
                        QObject* parent = nullptr);
    ~HVDatePickerManager() override;

    bool allSelectedInDatePicker() const { return m_allSelected.load(); }
    void setAllSelectedInDatePicker(bool allSelected) override { m_allSelected.store(allSelected); }

    ConsideredTasksInterface* consideredTasks() const { return m_consideredTasks; }
    PersistentStoreCoordinator* coordinator() const { return m_coordinator; }

    // The published snapshot (never null: an empty one before the first refetch).
    std::shared_ptr<const DatePickerSnapshot> snapshot() const;
    // Main thread: takes `snapshot` when it is newer than the one published; then emits
    // redrawTrigger(). Returns whether it was taken.
    bool publish(std::shared_ptr<const DatePickerSnapshot> snapshot);

    // Main thread: cancels the refetches still queued or running on `queue` and queues a new
    // one (low priority). `delaySeconds` is the quiet wait before it reads. nullptr without
    // a coordinator.
    std::shared_ptr<HVDatePickerRefetchDataOperation> refetch(OperationQueue& queue, double delaySeconds = 0.25);
    // The same on the shared queue.
    std::shared_ptr<HVDatePickerRefetchDataOperation> refetch();

signals:
    // A new snapshot is published.
    void redrawTrigger();

private:
    ConsideredTasksInterface* m_consideredTasks;
    PersistentStoreCoordinator* m_coordinator;
    std::atomic<bool> m_allSelected{false};
    mutable QMutex m_mutex;
    std::shared_ptr<const DatePickerSnapshot> m_snapshot; // guarded by m_mutex
    quint64 m_nextGeneration = 1;                          // main thread
};
