#include "platform/Clock.h"

#include "platform/SystemClock.h"

#include <atomic>

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_shared{nullptr};
} // namespace

Clock& Clock::shared()
{
    Clock* c = g_shared.load(std::memory_order_acquire);
    return c ? *c : g_systemClock;
}

void Clock::setShared(Clock* clock)
{
    g_shared.store(clock == &g_systemClock ? nullptr : clock, std::memory_order_release);
}

