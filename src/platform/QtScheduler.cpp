/*
 * Keeps a table of pending calls under rising ids and gives each one a QTimer child that runs it.
 * A call enters the table at once, on the caller's thread; its timer is made on the scheduler's
 * own thread, directly or through a queued invocation. The timer carries only the id, so a timeout
 * looks its call up again and does nothing when the entry has gone. The mutex guards the table and
 * the id counter, and is released before the scheduled function runs.
 */
#include "platform/QtScheduler.h"

#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {
int toMilliseconds(double seconds)
{
    if (!(seconds > 0.0)) // also NaN
        return 0;
    // Rounds up, so a short delay does not become zero: 0.0004 s gives 1 ms.
    const double ms = std::ceil(seconds * 1000.0);
    // A QTimer interval is an int: 3,000,000 s would be 3,000,000,000 ms and is cut to
    // 2,147,483,647.
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}
} // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler()
{
    // The timers are children and go with this object.
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

void QtScheduler::scheduleAfter(const void* target, const QString& key, double delaySeconds,
                                std::function<void()> fn)
{
    add(target, key, delaySeconds, false, std::move(fn));
}

void QtScheduler::scheduleRepeating(const void* target, const QString& key, double intervalSeconds,
                                    std::function<void()> fn)
{
    add(target, key, intervalSeconds, true, std::move(fn));
}

void QtScheduler::add(const void* target, const QString& key, double seconds, bool repeating,
                      std::function<void()> fn)
{
    if (!fn)
        return;
    quint64 id;
    {
        QMutexLocker lock(&m_mutex);
        id = m_nextId++;
        // Entered before the timer exists, so isScheduled() and cancel() see the call straight
        // away.
        m_calls.emplace(id, Call{target, key, toMilliseconds(seconds), repeating,
                                 std::make_shared<std::function<void()>>(std::move(fn))});
    }
    // A QTimer has to be created and started on the thread of its parent, hence the detour through
    // the event loop from other threads.
    if (QThread::currentThread() == thread())
        startTimer(id);
    else
        QMetaObject::invokeMethod(this, [this, id] { startTimer(id); }, Qt::QueuedConnection);
}

void QtScheduler::startTimer(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_calls.find(id);
    if (it == m_calls.end()) // cancelled before the timer could start
        return;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!it->second.repeating);
    timer->setInterval(it->second.intervalMs);
    connect(timer, &QTimer::timeout, this, [this, id] { fire(id); });
    // Set under the lock: a cancel either removes the entry before the lookup above, or finds this
    // timer to delete.
    it->second.timer = timer;
    timer->start();
}

void QtScheduler::fire(quint64 id)
{
    std::shared_ptr<std::function<void()>> fn;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_calls.find(id);
        if (it == m_calls.end())
            return;
        // Sharing the function keeps it alive while it runs, even if it cancels its own entry.
        fn = it->second.fn;
        // A one-shot entry goes before its function runs, so the function no longer finds itself
        // scheduled.
        if (!it->second.repeating) {
            it->second.timer->deleteLater();
            m_calls.erase(it);
        }
    }
    // Outside the lock: the call may schedule or cancel (itself included).
    (*fn)();
}

template<class Pred> void QtScheduler::removeIf(Pred pred)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (pred(it->second)) {
            // deleteLater is safe from any thread and from inside the timer's own call; a
            // timeout already queued finds no call and does nothing.
            if (it->second.timer)
                it->second.timer->deleteLater();
            it = m_calls.erase(it);
        } else {
            ++it;
        }
    }
}

void QtScheduler::cancel(const void* target, const QString& key)
{
    removeIf([&](const Call& c) { return c.target == target && c.key == key; });
}

void QtScheduler::cancelAll(const void* target)
{
    removeIf([&](const Call& c) { return c.target == target; });
}

bool QtScheduler::isScheduled(const void* target, const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const auto& p) { return p.second.target == target && p.second.key == key; });
}

int QtScheduler::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_calls.size());
}
