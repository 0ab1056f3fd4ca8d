// The turning clock pointer of a timer button, as plain arithmetic on moments (seconds
// since the reference date, Date::timeIntervalSinceReferenceDate): one full turn every two
// seconds, in step with the start of the running timing, frozen while the panel is hidden.
//
// `rotatingStarted` is the moment from which the pointer's angle is counted; 0 means that
// none has been set. When the pointer starts turning at `now`, its phase is that of the
// time elapsed since then: (whole milliseconds elapsed mod 2000) / 2000 of a turn, or 0
// when at most one second has passed (a timer that has just started begins at twelve
// o'clock). From then on it turns at one turn per two seconds.
//
// Pausing freezes the angle; resuming continues from the frozen angle and moves
// `rotatingStarted` later by exactly the time spent paused, so that a later restart of
// the pointer (step "start") lands on the same angle.
//
// Angles are in radians, clockwise on screen, 0 at twelve o'clock, in [0, 2π).
#pragma once

class TimerPointerRotation
{
public:
    static constexpr double kSecondsPerTurn = 2.0;

    double rotatingStarted() const { return m_rotatingStarted; }
    void setRotatingStarted(double moment) { m_rotatingStarted = moment; }

    // The pointer turns (or is frozen): it was started and not stopped since.
    bool isAttached() const { return m_attached; }
    bool isPaused() const { return m_attached && m_paused; }
    bool isTurning() const { return m_attached && !m_paused; }

    // The phase at which a pointer started at `now` begins.
    static double phaseAt(double now, double rotatingStarted);

    // Starts the pointer at `now` with the phase above; frozen at once unless `visible`.
    // A pointer that is attached already is left alone.
    void start(double now, bool visible);
    // Detaches the pointer and clears rotatingStarted (the button went off).
    void stop();
    // Freezes the angle (nothing unless turning).
    void pause(double now);
    // Goes on from the frozen angle (nothing unless paused).
    void resume(double now);

    // The angle at `now`: 0 while detached.
    double angle(double now) const;
    // The phase the pointer began with at its last start.
    double startPhase() const { return m_phase; }

private:
    double m_rotatingStarted = 0;
    bool m_attached = false;
    bool m_paused = false;
    double m_phase = 0;
    // The moment at which the angle was m_phase (moved on by every resume).
    double m_origin = 0;
    double m_pausedAt = 0;
};
