/*
 * Turns the cancellation of a real-time timer into a Qt signal. The constructor arms the
 * descriptor and hands it to a notifier; each activation is read, classified by readOutcome and,
 * unless there was nothing to act on, followed by a new arming.
 */
#include "menubar/statusitem/SystemClockWatcher.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
// Far enough never to expire in practice, near enough for every time_t.
constexpr time_t kFarFutureSeconds = 100LL * 365 * 24 * 3600;
} // namespace

SystemClockWatcher::SystemClockWatcher(QObject* parent) : QObject(parent)
{
    // Non-blocking, so a read with nothing pending fails at once instead of stalling the event
    // loop.
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        qWarning() << "The system clock is not watched:" << std::strerror(errno);
        return;
    }
    arm();
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SystemClockWatcher::readable);
}

SystemClockWatcher::~SystemClockWatcher()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void SystemClockWatcher::arm()
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct itimerspec spec = {};
    spec.it_value.tv_sec = now.tv_sec + kFarFutureSeconds;
    // The cancel flag takes effect only with an absolute time on a real-time clock, hence the sum
    // with the current time above.
    m_armed = ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
    if (!m_armed)
        qWarning() << "The system clock is not watched:" << std::strerror(errno);
}

SystemClockWatcher::ReadOutcome SystemClockWatcher::readOutcome(ssize_t bytesRead, int errorNumber)
{
    if (bytesRead < 0)
        return errorNumber == ECANCELED ? ReadOutcome::ClockChanged : ReadOutcome::Nothing;
    return bytesRead == ssize_t(sizeof(std::uint64_t)) ? ReadOutcome::Expired : ReadOutcome::Nothing;
}

void SystemClockWatcher::readable()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
    switch (readOutcome(n, errno)) {
    case ReadOutcome::ClockChanged:
        // Armed before the signal, so a further change while the slots run is noticed too.
        arm();
        emit clockChanged();
        break;
    case ReadOutcome::Expired:
        arm();
        break;
    case ReadOutcome::Nothing:
        break;
    }
}
