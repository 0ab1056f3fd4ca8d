// The data repairs the launch starts and does not wait for. They run on a private child
// context of the main context, on that context's own thread, while the launch goes on with
// the crash recovery and the later steps on the main context. Each repair is called in
// order, whatever the others answered; when any answered that it changed something the
// child is saved (its changes go into the main context; a change to an object the main
// context deleted meanwhile is dropped, never brought back), and then, on the main thread,
// the main context is saved through the application delegate (with the change analysis and
// the refresh pass) and the preferences record is read again. In every case the child is
// reset and destroyed at the end, on the main thread, and `finished` is called there.
//
// A child copies all of its parent's objects, on the main thread, at its first read: on a
// large store that blocks the main thread and doubles the memory for as long as it lives.
// So by default the repairs first run on a probe, a private context of its own on the
// background connection (it reads the store on its worker, never waits for the main
// thread, and is never saved); only when one of them finds something to repair does the
// child pass above run. A healthy store costs the main thread nothing.
//
// The main thread must keep turning its event loop while the pass runs: the child reads
// its parent's objects and pushes its save through calls queued to the main thread, and
// both passes end on the main thread. Construction, start and destruction on the main
// thread; the destructor cancels a pass still running and waits only for it to stop.
#pragma once

#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

class AppDelegate;
class HVManagedObjectContext;

class LaunchRepairPass
{
public:
    // One repair: changes `context` only, saves nothing, true when it changed something.
    // `wouldFix`, when given, is what the probe runs instead: it answers whether `fix` would
    // change something while reading less of the store (the repairs that walk every timing
    // would read the whole history into the probe).
    using Fix = std::function<bool(HVManagedObjectContext* context)>;
    struct Repair
    {
        Fix fix;
        Fix wouldFix;

        Repair() = default;
        template <class F>
            requires std::is_invocable_r_v<bool, F, HVManagedObjectContext*>
        Repair(F f) : fix(std::move(f))
        {
        }
        Repair(Fix f, Fix probe) : fix(std::move(f)), wouldFix(std::move(probe)) {}
        bool operator()(HVManagedObjectContext* context) const { return fix && fix(context); }
    };

    // The model's repairs in the launch's order: timing sets and timings, parent tasks'
    // timings and archive flags, origins, duplicate task ids, the task chain, menu-bar
    // visibilities, colours, preferences.
    static QList<Repair> standardRepairs();

    enum class Mode {
        ProbeFirst, // the probe first, the child only when it found something
        ChildOnly,  // the child at once
    };

    explicit LaunchRepairPass(AppDelegate& delegate, QList<Repair> repairs = standardRepairs(),
                              Mode mode = Mode::ProbeFirst);
    ~LaunchRepairPass();
    LaunchRepairPass(const LaunchRepairPass&) = delete;
    LaunchRepairPass& operator=(const LaunchRepairPass&) = delete;

    // Starts the pass (once). Without a main context nothing starts and `finished` is
    // called at once.
    void start(std::function<void()> finished = {});
    // Stops the pass early (the application quits): the contexts' reads and the repairs'
    // long loops stop, nothing found is saved (every repair runs again at the next launch),
    // and `finished` is not called. The destructor cancels first, so it waits for no
    // repair to end.
    void cancel();
    // True from start() until the child is gone.
    bool isRunning() const { return m_running; }
    // Whether the last pass found something to repair.
    bool changedSomething() const { return m_changed; }
    // Whether the child pass ran (the probe found something, or there was no probe).
    bool childPassRan() const { return m_childRan; }
    // The child context while the pass runs (tests); nullptr otherwise.
    HVManagedObjectContext* privateContext() const { return m_private.get(); }

private:
    bool runRepairs(HVManagedObjectContext* context) const;
    // On the probe: each repair's probe (or the repair), until one finds something.
    bool probeRepairs(HVManagedObjectContext* context) const;
    void startProbe();
    void startChild();
    void finishOnMainThread();

    AppDelegate& m_delegate;
    QList<Repair> m_repairs;
    Mode m_mode;
    std::unique_ptr<HVManagedObjectContext> m_probe;
    std::unique_ptr<HVManagedObjectContext> m_private;
    std::function<void()> m_finished;
    bool m_running = false;
    bool m_changed = false;
    bool m_childRan = false;
    std::atomic<bool> m_cancelled{false};
};
