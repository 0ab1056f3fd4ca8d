/*
 * Holds a settable time and hands each new value to the registered listeners. setNow and advance
 * change it under the mutex, then notify on the calling thread after releasing it.
 */
#include "platform/testing/ManualClock.h"

Date ManualClock::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_now;
}

void ManualClock::setNow(Date date)
{
    {
        QMutexLocker lock(&m_mutex);
        m_now = date;
    }
    notify(date);
}

void ManualClock::advance(double seconds)
{
    Date now;
    {
        QMutexLocker lock(&m_mutex);
        m_now = m_now.addingTimeInterval(seconds);
        now = m_now;
    }
    notify(now);
}

int ManualClock::addListener(Listener listener)
{
    QMutexLocker lock(&m_mutex);
    const int id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void ManualClock::removeListener(int id)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
}

// Works on a copy, unlocked: the mutex is not recursive, so a listener calling now() would
// deadlock.
void ManualClock::notify(Date now)
{
    std::vector<std::pair<int, Listener>> listeners;
    {
        QMutexLocker lock(&m_mutex);
        listeners = m_listeners;
    }
    for (auto& [id, fn] : listeners)
        fn(now);
}
