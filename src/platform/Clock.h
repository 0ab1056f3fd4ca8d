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

