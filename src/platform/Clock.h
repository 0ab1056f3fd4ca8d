// Where "now" comes from. Code never asks the system for the time directly: it asks
// Clock::shared(), which tests replace with a ManualClock.
#pragma once

#include "Date.h"

#include <QMutex>

#include <functional>
#include <vector>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;

    // The clock in use; the system clock unless a test installed another.
    static Clock& shared();
    // Installs `clock` (not owned) as the shared clock; nullptr restores the system clock.
    static void setShared(Clock* clock);
};

class SystemClock final : public Clock
{
public:
    Date now() const override;
};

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

// Installs a clock as the shared one for the life of a scope (tests).
class ScopedClock
{
public:
    explicit ScopedClock(Clock& clock) : m_previous(&Clock::shared()) { Clock::setShared(&clock); }
    ~ScopedClock() { Clock::setShared(m_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};
