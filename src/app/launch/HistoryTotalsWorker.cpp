#include "app/launch/HistoryTotalsWorker.h"

#include "app/store/AppNotifications.h"
#include "app/launch/BackgroundPriority.h"
#include "app/launch/FreedMemory.h"
#include "app/launch/WindowReadAhead.h"
#include "model/store/HVManagedObjectContext.h"
#include "platform/objectgraph/FreeObjects.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/objectgraph/StoreSnapshot.h"

namespace {

const QString kRetryKey = QStringLiteral("historyTotalsRetry");
// Unsaved changes are saved within the event that made them or soon after; past this many
// tries the totals are read the usual way.
constexpr int kMostAttempts = 20;
constexpr double kRetryDelay = 0.5;

} // namespace

HistoryTotalsWorker::HistoryTotalsWorker(HVManagedObjectContext* main, PersistentStoreCoordinator* background,
                                         HVDelegate* delegate)
    : m_main(main), m_background(background), m_delegate(delegate)
{
}

HistoryTotalsWorker::~HistoryTotalsWorker()
{
    cancel();
    // Destroying a context waits for its queued work: once cancelled, until its read stops.
    m_readAhead.reset();
    m_worker.reset();
}

void HistoryTotalsWorker::cancel()
{
    *m_alive = false;
    Scheduler::shared().cancel(this, kRetryKey);
    if (m_readAhead)
        m_readAhead->cancel();
    if (m_worker)
        m_worker->cancel();
}

void HistoryTotalsWorker::start(HVHistoryTotals::Window window)
{
    if (m_running || !m_main)
        return;
    m_window = window;
    m_attempts = 0;
    m_running = true;
    m_main->historyTotals().setPending(true);
    // The sums are added to the window's sets in memory: those come in first.
    m_readAhead = std::make_unique<WindowReadAhead>(m_main, m_background, m_delegate);
    m_readAhead->start([this] { tryToStart(); });
}

void HistoryTotalsWorker::tryToStart()
{
    const std::optional<HVHistoryTotals::Mark> mark = HVHistoryTotals::mark(m_main);
    if (!mark || !m_background) {
        if (m_background && ++m_attempts < kMostAttempts) {
            Scheduler::shared().scheduleAfter(this, kRetryKey, kRetryDelay, [this] { tryToStart(); });
            return;
        }
        finish(std::nullopt);
        return;
    }
    m_mark = *mark;
    m_worker = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, m_background);
    m_worker->setDelegate(m_delegate);
    HVManagedObjectContext* worker = m_worker.get();
    HVManagedObjectContext* main = m_main;
    const HVHistoryTotals::Window window = m_window;
    worker->perform([this, worker, main, window, alive = m_alive] {
        yieldToTheMainThread();
        std::optional<HVHistoryTotals::Result> result;
        {
            const StoreSnapshot snapshot(worker);
            if (snapshot.isActive())
                result = HVHistoryTotals::compute(worker, window);
        }
        resetAndFreeObjects(*worker); // nothing of the worker's copy is kept, freed on this thread
        returnFreedMemoryToTheSystem();
        main->perform([this, result = std::move(result), alive] {
            if (*alive)
                finish(result);
        });
    });
}

void HistoryTotalsWorker::finish(const std::optional<HVHistoryTotals::Result>& result)
{
    if (result)
        m_main->historyTotals().apply(m_main, *result, m_mark);
    m_main->historyTotals().setPending(false);
    m_running = false;
    // The worker's context is destroyed later: this may run inside a call it queued.
    Scheduler::shared().scheduleAfter(this, kRetryKey, 0.0, [this] { m_worker.reset(); });
    NotificationCenter::defaultCenter().post(AppNotifications::HVHistoryTotalsReady);
}
