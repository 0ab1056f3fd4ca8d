/*
 * Runs a chart's computation on a worker and queues the hand-over of its result to the main
 * thread. main() calls the subclass's compute() first and its handOver() last, with stopsAt()
 * between the steps. Cancellation, a missing coordinator or a read error ends it early with no
 * hand-over.
 */
#include "charts/data/ChartDataOperation.h"

#include "model/store/HVManagedObjectContext.h"

#include "platform/ThreadHandoff.h"
#include "platform/objectgraph/StoreSnapshot.h"

#include <QCoreApplication>
#include <QDebug>

ChartDataOperation::ChartDataOperation(ChartRequest request, PersistentStoreCoordinator* coordinator)
    : m_request(std::move(request)), m_coordinator(coordinator)
{
    setQueuePriority(QueuePriority::Low);
}

bool ChartDataOperation::stopsAt(Checkpoint point)
{
    if (m_checkpointHook)
        m_checkpointHook(point);
    return isCancelled();
}

void ChartDataOperation::main()
{
    if (stopsAt(Checkpoint::Start))
        return;
    if (!m_coordinator) {
        qWarning("A chart computation found no store to read.");
        return;
    }
    StoreError readError;
    {
        HVManagedObjectContext context(ConcurrencyType::PrivateQueue, m_coordinator);
        if (stopsAt(Checkpoint::ContextMade))
            return;
        context.performAndWait([&] {
            const StoreSnapshot snapshot(&context);
            compute(&context);
            // Copied out because the context is gone when the enclosing block ends.
            readError = context.lastReadError();
        });
    }
    if (stopsAt(Checkpoint::Computed))
        return;
    if (readError) {
        qWarning().noquote() << "A chart computation could not read the store; the chart keeps what it shows:"
                             << readError.message;
        return;
    }
    if (stopsAt(Checkpoint::HandOver))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The queued call owns a reference, so the operation and its result outlive main() until the
    // call has run.
    std::shared_ptr<ChartDataOperation> self = shared_from_this();
    ThreadHandoff::release(self.get());
    QMetaObject::invokeMethod(
        app,
        [self] {
            ThreadHandoff::acquire(self.get());
            // Cancellation may arrive while the call waits in the event loop.
            if (!self->isCancelled())
                self->handOver();
        },
        Qt::QueuedConnection);
}
