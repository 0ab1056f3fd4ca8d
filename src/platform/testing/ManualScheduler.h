// The scheduler of tests. It listens to a manual clock: when the clock moves, every call
// that fell due runs, in due-time order (ties: scheduling order), repeating calls as many
// times as they fell due. runDue() runs what is due now, including 0-delay calls: it is
// how a test turns the event loop.
//
// While a pass runs, time inside it is the due time of the call being run: a call
// scheduled from there with a delay counts from that moment and runs in the same pass
// when it falls due before the clock's time. A 0-delay call scheduled from inside a pass
// (and a repeating call with no interval) waits for the next pass, as a call queued on a
// real event loop waits for the next turn.
#pragma once

#include "platform/Clock.h"
#include "platform/testing/ManualClock.h"
#include "platform/Scheduler.h"

#include <QRecursiveMutex>

#include <map>
#include <memory>
#include <thread>

class ManualScheduler final : public Scheduler
{
public:
    explicit ManualScheduler(ManualClock& clock);
    ~ManualScheduler() override;
    ManualScheduler(const ManualScheduler&) = delete;
    ManualScheduler& operator=(const ManualScheduler&) = delete;

    void scheduleAfter(const void* target, const QString& key, double delaySeconds,
                       std::function<void()> fn) override;
    void scheduleRepeating(const void* target, const QString& key, double intervalSeconds,
                           std::function<void()> fn) override;
    void cancel(const void* target, const QString& key) override;
    void cancelAll(const void* target) override;
    bool isScheduled(const void* target, const QString& key) const override;

    // Runs every call due at the clock's time, 0-delay calls included.
    void runDue();
    int pendingCount() const;

private:
    struct Call
    {
        const void* target;
        QString key;
        Date due;
        double interval;
        bool repeating;
        quint64 firstPass; // the first pass that may run it
        std::shared_ptr<std::function<void()>> fn;
    };
    void add(const void* target, const QString& key, double seconds, bool repeating,
             std::function<void()> fn);
    void runUntil(Date target);

    ManualClock& m_clock;
    int m_listenerId = 0;
    mutable QRecursiveMutex m_mutex;
    std::map<quint64, Call> m_calls; // by scheduling order
    quint64 m_nextSeq = 1;
    quint64 m_pass = 0;
    bool m_running = false;
    std::thread::id m_runningThread;
    Date m_passTarget;
    Date m_virtualNow; // time inside the running pass
};
