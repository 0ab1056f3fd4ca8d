// The date picker's refetch: on a worker of the shared queue, after a quiet wait, reads the
// considered tasks' first and last day with time and the tasks of each day from the store's
// second connection, inside one StoreSnapshot begun before the first read and held to the
// end (so the span and the table add up to one saved state), and hands one
// DatePickerSnapshot to the manager on the main thread. Nothing is saved.
//
// Cancellation is looked at after the wait (which a cancel ends early), once the context is
// made, after the span is read, after the table is built, and on the main thread before the
// hand-over: a cancelled refetch publishes nothing. A refetch that met a read error of the
// store publishes nothing either (the error reaches the application through the
// coordinator's handler); the picker keeps the snapshot it shows. No data gives today for
// both ends and one month.
//
// Made on the main thread with create() (owned by a shared_ptr). The manager is held
// weakly: a manager gone before the hand-over receives nothing.
#pragma once

#include "datepicker/state/DatePickerSnapshot.h"

#include "platform/OperationQueue.h"

#include <QPointer>

#include <functional>
#include <memory>

class HVDatePickerManager;
class HVManagedObjectContext;
class PersistentStoreCoordinator;

class HVDatePickerRefetchDataOperation : public Operation,
                                         public std::enable_shared_from_this<HVDatePickerRefetchDataOperation>
{
public:
    enum class Checkpoint { Waited, ContextMade, SpanRead, TableBuilt, HandOver };
    // Tests: called at each checkpoint before cancellation is looked at (HandOver on the
    // main thread, the others on the worker).
    using CheckpointHook = std::function<void(Checkpoint)>;

    // A refetch for `manager`, numbered `generation` (newer refetches have larger numbers).
    static std::shared_ptr<HVDatePickerRefetchDataOperation> create(HVDatePickerManager* manager, quint64 generation,
                                                                    double delaySeconds = 0.25);

    void setCheckpointHookForTesting(CheckpointHook hook) { m_checkpointHook = std::move(hook); }
    quint64 generation() const { return m_generation; }
    bool isFor(const HVDatePickerManager* manager) const { return m_manager == manager; }

    // The snapshot of the considered tasks read in `context` (the worker's computation);
    // nullptr when `stopAfterSpan` (asked once the span is read) says to stop.
    static std::shared_ptr<const DatePickerSnapshot> compute(HVManagedObjectContext* context, quint64 generation,
                                                             const std::function<bool()>& stopAfterSpan = {});

protected:
    void main() override;

private:
    HVDatePickerRefetchDataOperation(HVDatePickerManager* manager, quint64 generation, double delaySeconds);
    bool stopsAt(Checkpoint point);
    // Waits `m_delay` seconds, or until cancelled; false when cancelled.
    bool waitQuietly();

    QPointer<HVDatePickerManager> m_manager; // dereferenced on the main thread only
    PersistentStoreCoordinator* m_coordinator;
    quint64 m_generation;
    double m_delay;
    CheckpointHook m_checkpointHook;
};
