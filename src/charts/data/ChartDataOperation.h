// The background operations of the charts: one per request, on the shared operation queue
// at low priority. main() makes a private context on the store's second coordinator, runs
// the chart's computation there inside one StoreSnapshot (so the result adds up to one
// saved state), drops the context, and hands the whole result to the chart in one queued
// call to the main thread. Nothing is saved.
//
// Cancellation is looked at in four places: before anything is made, once the context is
// made, after the computation, and just before the hand-over; on the main thread the
// hand-over looks once more, so a cancelled operation applies nothing. A computation that
// met a read error of the store hands nothing over either: the chart keeps what it shows
// (the read error itself reaches the application through the coordinator's handler).
//
// Made on the main thread with create() (the operation must be owned by a shared_ptr);
// the coordinator must outlive it. The chart is held weakly.
#pragma once

#include "charts/data/BarChartData.h"
#include "charts/data/ChartComputations.h"
#include "charts/data/ChartRequest.h"
#include "charts/data/ChartResultSink.h"
#include "charts/data/LineChartData.h"

#include "platform/OperationQueue.h"

#include <functional>
#include <memory>

class HVManagedObjectContext;
class PersistentStoreCoordinator;

class ChartDataOperation : public Operation, public std::enable_shared_from_this<ChartDataOperation>
{
public:
    // The four places where the operation looks at its cancellation.
    enum class Checkpoint { Start, ContextMade, Computed, HandOver };
    // Tests: called on the worker at each checkpoint, before cancellation is looked at (a
    // test may park the operation there and cancel it meanwhile).
    using CheckpointHook = std::function<void(Checkpoint)>;
    void setCheckpointHookForTesting(CheckpointHook hook) { m_checkpointHook = std::move(hook); }

    const ChartRequest& request() const { return m_request; }

    // Cancels the operations of type Op on `queue` that are executing (the waiting ones
    // run, and their results are dropped when a newer one was applied).
    template <class Op> static void cancelExecuting(OperationQueue& queue)
    {
        for (const std::shared_ptr<Operation>& op : queue.operations())
            if (op->isExecuting() && dynamic_cast<Op*>(op.get()))
                op->cancel();
    }

protected:
    ChartDataOperation(ChartRequest request, PersistentStoreCoordinator* coordinator);

    // Worker: computes the result in `context` and keeps it.
    virtual void compute(HVManagedObjectContext* context) = 0;
    // Main thread: gives the result to the chart, if it still exists.
    virtual void handOver() = 0;

private:
    void main() final;
    bool stopsAt(Checkpoint point);

    ChartRequest m_request;
    PersistentStoreCoordinator* m_coordinator;
    CheckpointHook m_checkpointHook;
};

// An operation computing `Data` with `routine` for a chart that takes `Data`.
template <class Data>
class ChartComputationOperation : public ChartDataOperation
{
public:
    using Routine = Data (*)(HVManagedObjectContext*, const ChartRequest&);

protected:
    ChartComputationOperation(ChartResultSink<Data>* chart, ChartRequest request,
                              PersistentStoreCoordinator* coordinator, Routine routine)
        : ChartDataOperation(std::move(request), coordinator), m_chart(chart), m_routine(routine)
    {
    }
    void compute(HVManagedObjectContext* context) override
    {
        m_result = std::make_shared<const Data>(m_routine(context, request()));
    }
    void handOver() override
    {
        if (ChartResultSink<Data>* chart = m_chart.get())
            chart->deliver(std::move(m_result), request().number);
        m_result.reset();
    }

private:
    typename ChartResultSink<Data>::WeakRef m_chart;
    Routine m_routine;
    std::shared_ptr<const Data> m_result;
};

// Adds a new operation of type Op for `chart` to `queue`, as a chart refetches: the
// executing operations of that type are cancelled, the request is taken now with the
// chart's next request number. Main thread.
template <class Op, class Data>
std::shared_ptr<Op> addChartRefetchOperation(ChartResultSink<Data>* chart, ChartKind kind,
                                             PersistentStoreCoordinator* coordinator, OperationQueue& queue)
{
    ChartDataOperation::cancelExecuting<Op>(queue);
    std::shared_ptr<Op> op = Op::create(chart, ChartRequest::current(kind, chart->nextRequestNumber()), coordinator);
    queue.addOperation(op);
    return op;
}
