/*
 * Computes the pointer's angle from a phase fixed at the start plus the time since m_origin, so no
 * timer tick has to be counted.
 */
#include "menubar/statusitem/drawing/TimerPointerRotation.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr double kTwoPi = 2.0 * M_PI;

double normalized(double angle)
{
    // fmod keeps the sign of its argument, so a negative angle needs one more turn.
    double a = std::fmod(angle, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    return a;
}
} // namespace

double TimerPointerRotation::phaseAt(double now, double rotatingStarted)
{
    const double elapsed = now - rotatingStarted;
    if (!(elapsed > 1.0))
        return 0;
    // 3.5 seconds elapsed give 3500 mod 2000 = 1500, three quarters of a turn.
    const auto milliseconds = static_cast<std::int64_t>(elapsed * 1000.0);
    return double(milliseconds % 2000) / 2000.0 * kTwoPi;
}

void TimerPointerRotation::start(double now, bool visible)
{
    if (m_attached)
        return;
    // Must precede pause(), which does nothing while detached.
    m_attached = true;
    m_phase = phaseAt(now, m_rotatingStarted);
    m_origin = now;
    m_paused = false;
    if (!visible)
        pause(now);
}

void TimerPointerRotation::stop()
{
    m_attached = false;
    m_paused = false;
    m_rotatingStarted = 0;
}

void TimerPointerRotation::pause(double now)
{
    if (!isTurning())
        return;
    m_paused = true;
    m_pausedAt = now;
}

void TimerPointerRotation::resume(double now)
{
    if (!isPaused())
        return;
    const double pausedFor = now - m_pausedAt;
    m_paused = false;
    // Without this shift the pointer would jump ahead by the time spent paused.
    m_origin += pausedFor;
    m_rotatingStarted += pausedFor;
}

double TimerPointerRotation::angle(double now) const
{
    if (!m_attached)
        return 0;
    const double at = m_paused ? m_pausedAt : now;
    return normalized(m_phase + (at - m_origin) / kSecondsPerTurn * kTwoPi);
}
