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

// Pins "now" on the calling thread for the life of a scope: there Clock::shared() answers
// this clock, which stands at `moment`; other threads keep the shared clock. A view
// computes the figures of one refresh under one pin, so that they all count to the same
// moment (one "now" per refresh). Pins nest; the innermost holds.
class ClockPin final : public Clock
{
public:
    explicit ClockPin(Date moment);
    ~ClockPin() override;
    ClockPin(const ClockPin&) = delete;
    ClockPin& operator=(const ClockPin&) = delete;

    Date now() const override { return m_moment; }

private:
    Date m_moment;
    ClockPin* m_previous;
};
