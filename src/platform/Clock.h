// Where "now" comes from. Code never asks the system for the time directly: it asks
// Clock::shared(), which tests replace with a ManualClock.
#pragma once

#include "platform/Date.h"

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
