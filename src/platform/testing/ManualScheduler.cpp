/*
 * Runs scheduled callbacks on the thread that moves the clock or calls runDue, without real
 * waiting. Calls sit in a map keyed by a rising sequence number; the clock's listener and runDue
 * both enter runUntil, which makes one pass over those due. The mutex guards the map and the pass
 * state but is released around each callback, so a callback may schedule, cancel or move the
 * clock.
 */
#include "platform/testing/ManualScheduler.h"
#include "platform/testing/ManualClock.h"

#include <cmath>

ManualScheduler::ManualScheduler(ManualClock& clock) : m_clock(clock)
{
    m_listenerId = m_clock.addListener([this](Date now) { runUntil(now); });
}

ManualScheduler::~ManualScheduler()
{
    // The clock is held by reference, so it must outlive the scheduler.
    m_clock.removeListener(m_listenerId);
}

void ManualScheduler::scheduleAfter(const void* target, const QString& key, double delaySeconds,
                                    std::function<void()> fn)
{
    add(target, key, delaySeconds, false, std::move(fn));
}

void ManualScheduler::scheduleRepeating(const void* target, const QString& key, double intervalSeconds,
                                        std::function<void()> fn)
{
    add(target, key, intervalSeconds, true, std::move(fn));
}

void ManualScheduler::add(const void* target, const QString& key, double seconds, bool repeating,
                          std::function<void()> fn)
{
    if (!fn)
        return;
    if (!(seconds > 0.0)) // also NaN
        seconds = 0.0;
    QMutexLocker lock(&m_mutex);
    // Only the thread running the pass counts from the time inside it; other threads count from
    // the clock.
    const bool fromPass = m_running && m_runningThread == std::this_thread::get_id();
    const Date base = fromPass ? m_virtualNow : m_clock.now();
    // Zero lets any pass run the call.
    const quint64 firstPass = (fromPass && seconds == 0.0) ? m_pass + 1 : 0;
    m_calls.emplace(m_nextSeq++, Call{target, key, base.addingTimeInterval(seconds), seconds, repeating,
                                      firstPass, std::make_shared<std::function<void()>>(std::move(fn))});
}

void ManualScheduler::cancel(const void* target, const QString& key)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_calls, [&](const auto& p) { return p.second.target == target && p.second.key == key; });
}

void ManualScheduler::cancelAll(const void* target)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_calls, [&](const auto& p) { return p.second.target == target; });
}

bool ManualScheduler::isScheduled(const void* target, const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const auto& p) { return p.second.target == target && p.second.key == key; });
}

int ManualScheduler::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_calls.size());
}

void ManualScheduler::runDue()
{
    runUntil(m_clock.now());
}

void ManualScheduler::runUntil(Date target)
{
    QMutexLocker lock(&m_mutex);
    if (m_running) {
        // The clock moved from inside a running call (or another thread): the pass under
        // way goes on to the new time.
        if (target > m_passTarget)
            m_passTarget = target;
        return;
    }
    m_running = true;
    m_runningThread = std::this_thread::get_id();
    m_passTarget = target;
    const quint64 pass = ++m_pass;
    m_virtualNow = target; // raised below to each call's due time, never past the target
    bool first = true;
    // The search starts over after each callback, which may have added or erased calls. Moving
    // from 0 to 10 with a repeat every 3 seconds runs it at 3, 6 and 9 and leaves it due at 12; a
    // 2-second call made at 3 runs at 5.
    for (;;) {
        auto next = m_calls.end();
        for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
            const Call& c = it->second;
            if (c.firstPass > pass || c.due > m_passTarget)
                continue;
            if (next == m_calls.end() || c.due < next->second.due)
                next = it; // map order keeps the earlier scheduled first among ties
        }
        if (next == m_calls.end())
            break;
        Call& call = next->second;
        // Time inside the pass: the call's due time, or where the pass already stands.
        if (first || call.due > m_virtualNow)
            m_virtualNow = call.due;
        first = false;
        // Shared ownership keeps the function alive while it runs, even when its entry is erased.
        std::shared_ptr<std::function<void()>> fn = call.fn;
        // The entry is moved on or erased before the callback runs, so a repeating call can cancel
        // itself from inside.
        if (call.repeating) {
            if (call.interval > 0.0) {
                call.due = call.due.addingTimeInterval(call.interval);
            } else {
                call.due = m_virtualNow;
                call.firstPass = pass + 1;
            }
        } else {
            m_calls.erase(next);
        }
        // The callback may erase the entry, so call and next are not used after this.
        lock.unlock();
        (*fn)();
        lock.relock();
    }
    m_virtualNow = m_passTarget;
    m_running = false;
}
