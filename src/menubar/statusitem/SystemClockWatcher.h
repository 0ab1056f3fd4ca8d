// Tells when the system clock is set (by the user, by time synchronisation, after a long
// sleep): a timer file descriptor on the real-time clock armed far in the future with
// TFD_TIMER_CANCEL_ON_SET, watched by a QSocketNotifier on the thread that made it. Every
// discontinuous change of the clock cancels the timer; the watcher then re-arms it and
// emits clockChanged. Without timer descriptors (another kernel) it is not armed and never
// emits. Main thread in the application.
#pragma once

#include <QObject>

#include <sys/types.h>

class QSocketNotifier;

class SystemClockWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SystemClockWatcher(QObject* parent = nullptr);
    ~SystemClockWatcher() override;

    // The descriptor is open and armed.
    bool isArmed() const { return m_armed; }

    // What a read of the descriptor tells: the clock was set (the read failed with
    // ECANCELED), the far timer expired (a count was read), or nothing to act on.
    enum class ReadOutcome { ClockChanged, Expired, Nothing };
    static ReadOutcome readOutcome(ssize_t bytesRead, int errorNumber);

signals:
    void clockChanged();

private:
    void arm();
    void readable();

    int m_fd = -1;
    bool m_armed = false;
    QSocketNotifier* m_notifier = nullptr;
};
