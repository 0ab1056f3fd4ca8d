/*
 * Carries termination signals out of the handler and into the Qt event loop. The handler writes
 * one byte to a socket pair, the notifier wakes on the other end, and readSignal() emits the
 * number from ordinary code. The descriptors and previous handlers are global because a signal
 * handler receives no object pointer.
 */
#include "app/lifecycle/TerminationSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to [0], the notifier reads from [1]; -1 means no instance is watching.
int g_fds[2] = {-1, -1};
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[kSignals.size()];

extern "C" void onSignal(int number)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (g_fds[0] >= 0) {
        qWarning() << "Termination signals are watched already";
        return;
    }
    // Non-blocking on both ends: the handler cannot hang on a full buffer, and the read loop ends
    // once the bytes are used up.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        qWarning() << "Termination signals cannot be watched:" << strerror(errno);
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    // The pair and notifier exist before the first handler is installed, so an immediate signal
    // has somewhere to go.
    m_notifier = std::make_unique<QSocketNotifier>(g_fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    // Handlers go back before the descriptors close, or a late signal would write to a closed or
    // reused one.
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    while (::read(g_fds[1], &byte, 1) == 1)
        emit received(int(byte));
}
