// The read of the launch's window of days (this week, month and year: HVHistoryTotals)
// once the first frame is on screen, without the main thread reading the store: a private
// context of the background connection reads the window's timing-set rows, and the main
// context makes them its objects (ManagedObjectContext::readRowsAhead, adoptRowsAhead).
// When the main context's sets or the store changed meanwhile, or the worker could not
// read, the main context reads the window itself. Either way `done` runs afterwards, on
// the main thread. Construction, start and destruction on the main thread; the destructor
// cancels a read still running and waits only for it to stop.
#pragma once

#include <functional>
#include <memory>

class HVDelegate;
class HVManagedObjectContext;
class PersistentStoreCoordinator;

class WindowReadAhead
{
public:
    WindowReadAhead(HVManagedObjectContext* main, PersistentStoreCoordinator* background, HVDelegate* delegate);
    ~WindowReadAhead();
    WindowReadAhead(const WindowReadAhead&) = delete;
    WindowReadAhead& operator=(const WindowReadAhead&) = delete;

    // Nothing to read (no window deferred): `done` runs at once.
    void start(std::function<void()> done);
    bool isRunning() const { return m_running; }
    // Whether the last read's rows were made objects as the worker read them (for tests).
    bool adopted() const { return m_adopted; }
    // Stops the read (the application quits): nothing is handed over and `done` never runs.
    void cancel();

private:
    void finish();

    HVManagedObjectContext* m_main;
    PersistentStoreCoordinator* m_background;
    HVDelegate* m_delegate;
    std::unique_ptr<HVManagedObjectContext> m_worker;
    std::function<void()> m_done;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_running = false;
    bool m_adopted = false;
};
