// The worker that sums each leaf task's timing sets outside the launch's window of days,
// so that all-time totals are shown without the main thread reading the history
// (model/queries/HVHistoryTotals.h). Started once the launch is done: it first brings in
// the window of days the launch left unread (WindowReadAhead), then waits for a moment
// without unsaved changes in the main context (the worker reads the store, not the
// context), reads the store on a private context of the background connection inside one
// snapshot, and hands the sums to the main context's HVHistoryTotals on the main thread.
// Whether or not it found them, it then ends the totals' pending state and posts
// "HVHistoryTotalsReady" so the views that left the all-time totals out show them.
// Construction, start and destruction on the main thread; the destructor cancels a
// computation still running (the next launch sums again) and waits only for it to stop.
#pragma once

#include "model/queries/HVHistoryTotals.h"

#include <memory>

class HVDelegate;
class HVManagedObjectContext;
class WindowReadAhead;
class PersistentStoreCoordinator;

class HistoryTotalsWorker
{
public:
    HistoryTotalsWorker(HVManagedObjectContext* main, PersistentStoreCoordinator* background, HVDelegate* delegate);
    ~HistoryTotalsWorker();
    HistoryTotalsWorker(const HistoryTotalsWorker&) = delete;
    HistoryTotalsWorker& operator=(const HistoryTotalsWorker&) = delete;

    void start(HVHistoryTotals::Window window);
    bool isRunning() const { return m_running; }
    // The read of the launch's window that comes first (null before the start).
    const WindowReadAhead* windowReadAhead() const { return m_readAhead.get(); }
    // Stops a computation early (the application quits): its read stops, nothing is handed
    // to the main context, no notification is posted, and the totals stay pending.
    void cancel();

private:
    void tryToStart();
    void finish(const std::optional<HVHistoryTotals::Result>& result);

    HVManagedObjectContext* m_main;
    PersistentStoreCoordinator* m_background;
    HVDelegate* m_delegate;
    HVHistoryTotals::Window m_window;
    HVHistoryTotals::Mark m_mark;
    std::unique_ptr<WindowReadAhead> m_readAhead;
    std::unique_ptr<HVManagedObjectContext> m_worker;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_attempts = 0;
    bool m_running = false;
};
