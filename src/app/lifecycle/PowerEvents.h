// The system going to sleep, waking, and shutting down (or restarting, or the session
// ending), as the application hears of it, with a delay lock so that the work before the
// event (stopping timers, saving) ends before the system goes on. On this desktop the
// source is logind (LogindPowerEvents); tests drive a fake. The quitting code listens for
// the shutdown, the status item for sleep and wake. Main thread only.
#pragma once

#include <QObject>

class PowerEvents : public QObject
{
    Q_OBJECT
public:
    enum class Delay { Shutdown, Sleep };

    using QObject::QObject;
    ~PowerEvents() override = default;

    // The source is connected (logind answered): the signals will come.
    virtual bool isAvailable() const = 0;
    // Takes a delay lock for `kind`: the system waits (up to its own limit) before it sleeps
    // or shuts down until the lock is released. True when held (also when held already).
    virtual bool takeDelay(Delay kind) = 0;
    // Releases it; nothing when none is held.
    virtual void releaseDelay(Delay kind) = 0;
    virtual bool holdsDelay(Delay kind) const = 0;

signals:
    // `start` true: the system is about to shut down (restart, power off); false: a
    // shutdown that was announced was cancelled.
    void prepareForShutdown(bool start);
    // `start` true: the system is about to sleep; false: it woke up.
    void prepareForSleep(bool start);
};
