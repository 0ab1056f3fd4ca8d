// Delayed and repeating calls on the main thread (the original platform's delayed
// messages and repeating timers). A call is identified by its target and a key, so it
// can be cancelled by both, or every call of a target at once. Every operation may be
// called from any thread; the calls themselves run on the main thread (the manual
// scheduler of the tests: on the thread that moves its clock or calls runDue).
#pragma once

#include <QString>

#include <functional>

class Scheduler
{
public:
    virtual ~Scheduler() = default;

    // Calls `fn` once, `delaySeconds` from now (0: when the event loop next turns).
    // A call already scheduled for the same target and key stays; both run.
    virtual void scheduleAfter(const void* target, const QString& key, double delaySeconds,
                               std::function<void()> fn) = 0;
    // Calls `fn` every `intervalSeconds`, the first time one interval from now.
    virtual void scheduleRepeating(const void* target, const QString& key, double intervalSeconds,
                                   std::function<void()> fn) = 0;
    // Cancels every pending call of `target` under `key`.
    virtual void cancel(const void* target, const QString& key) = 0;
    // Cancels every pending call of `target`.
    virtual void cancelAll(const void* target) = 0;
    virtual bool isScheduled(const void* target, const QString& key) const = 0;

    // The scheduler in use: the Qt event-loop scheduler unless a test installed another.
    static Scheduler& shared();
    // Installs `scheduler` (not owned); nullptr restores the Qt scheduler.
    static void setShared(Scheduler* scheduler);
};

