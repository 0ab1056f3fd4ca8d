/*
 * Reads a deferred window of rows on a worker context and hands them to the main context. start()
 * queues the read, its result returns through main->perform(), and finish() ends the run and calls
 * `done`. The flag behind m_alive is shared with the queued calls; cancel() clears it and nothing
 * sets it again, so a cancelled object hands over no rows.
 */
#include "app/launch/WindowReadAhead.h"

#include "model/queries/HVHistoryTotals.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "platform/Scheduler.h"
#include "platform/objectgraph/RowFilter.h"

namespace {

const QString kDropWorkerKey = QStringLiteral("windowReadAheadDrop");

} // namespace

WindowReadAhead::WindowReadAhead(HVManagedObjectContext* main, PersistentStoreCoordinator* background,
                                 HVDelegate* delegate)
    : m_main(main), m_background(background), m_delegate(delegate)
{
}

WindowReadAhead::~WindowReadAhead()
{
    cancel();
    // Destroying a context waits for its queued work: once cancelled, until its read stops.
    m_worker.reset();
}

void WindowReadAhead::cancel()
{
    *m_alive = false;
    // The scheduled drop captures `this`, so it must be gone before the object is.
    Scheduler::shared().cancel(this, kDropWorkerKey);
    if (m_worker)
        m_worker->cancel();
}

void WindowReadAhead::start(std::function<void()> done)
{
    if (m_running || !m_main)
        return;
    m_done = std::move(done);
    m_adopted = false;
    m_running = true;
    const std::optional<HVHistoryTotals::Window> window = m_main->historyTotals().deferredWindow();
    // Marked before the read is queued, so that changes made while the worker reads come after the
    // mark.
    const std::optional<ManagedObjectContext::RowsAheadMark> mark =
        window ? m_main->markRowsAhead(HVEntity::TimingSet) : std::nullopt;
    if (!window || !mark || !m_background) {
        finish();
        return;
    }
    m_worker = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, m_background);
    m_worker->setDelegate(m_delegate);
    HVManagedObjectContext* worker = m_worker.get();
    HVManagedObjectContext* main = m_main;
    const RowFilter rows = HVHistoryTotals::windowRows(*window);
    // `alive` is captured by value because the inner call may run after this object is destroyed;
    // it has to be checked before any member is touched.
    worker->perform([this, worker, main, rows, mark = *mark, alive = m_alive] {
        std::shared_ptr<ManagedObjectContext::RowsAhead> ahead = worker->readRowsAhead(HVEntity::TimingSet, rows);
        main->perform([this, main, ahead = std::move(ahead), mark, alive] {
            if (!*alive)
                return;
            if (ahead && main->adoptRowsAhead(*ahead, mark)) {
                main->historyTotals().stopDeferring();
                m_adopted = true;
            }
            finish();
        });
    });
}

void WindowReadAhead::finish()
{
    // Rows the worker could not read, or that changes since may have made stale: the
    // main context reads them itself.
    HVHistoryTotals& totals = m_main->historyTotals();
    if (totals.isDeferring())
        totals.readDeferredWindow(m_main);
    m_running = false;
    // The worker's context is destroyed later: this may run inside a call it queued.
    Scheduler::shared().scheduleAfter(this, kDropWorkerKey, 0.0, [this] { m_worker.reset(); });
    // m_done is emptied before the call, so one start() cannot run its callback twice.
    if (const std::function<void()> done = std::exchange(m_done, nullptr))
        done();
}
