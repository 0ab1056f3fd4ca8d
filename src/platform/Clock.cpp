/*
 * Finds the clock in order: the calling thread's innermost pin, the installed clock, the system
 * clock. Pins chain through m_previous, so each must end on its own thread, in reverse order.
 */
#include "platform/Clock.h"

#include "platform/SystemClock.h"

#include <atomic>

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_shared{nullptr};
thread_local ClockPin* t_pin = nullptr;
} // namespace

Clock& Clock::shared()
{
    if (t_pin)
        return *t_pin;
    Clock* c = g_shared.load(std::memory_order_acquire);
    return c ? *c : g_systemClock;
}

ClockPin::ClockPin(Date moment) : m_moment(moment), m_previous(t_pin)
{
    t_pin = this;
}

ClockPin::~ClockPin()
{
    t_pin = m_previous;
}

void Clock::setShared(Clock* clock)
{
    g_shared.store(clock == &g_systemClock ? nullptr : clock, std::memory_order_release);
}

