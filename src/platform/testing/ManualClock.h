// A clock for tests.
#pragma once

#include "platform/Clock.h"

#include <QMutex>

#include <functional>
#include <vector>

// A clock that moves only when told. Listeners hear every change of time, in order
// (the manual scheduler fires its due calls from there).
class ManualClock final : public Clock
{
public:
    explicit ManualClock(Date start = Date(0.0)) : m_now(start) {}
    Date now() const override;
    void setNow(Date date);
    void advance(double seconds);

    using Listener = std::function<void(Date)>;
    int addListener(Listener listener);
    void removeListener(int id);

private:
    void notify(Date now);
    mutable QMutex m_mutex;
    Date m_now;
    int m_nextListenerId = 1;
    std::vector<std::pair<int, Listener>> m_listeners;
};
