// Installs a clock as the shared one for the life of a scope (tests).
#pragma once

#include "platform/Clock.h"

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
