/*
 * Relays logind's shutdown and sleep signals and holds its delay locks as file descriptors. The
 * constructor decides whether logind can be used; if not, takeDelay() answers false. Each kind of
 * delay has its own descriptor, negative while no lock is held. logind keeps a lock until its
 * descriptor is closed, so the user of this class takes it ahead of the event and calls
 * releaseDelay() when its work is done.
 */
#include "app/lifecycle/LogindPowerEvents.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDebug>

#include <unistd.h>

namespace {
constexpr int kCallTimeoutMs = 2000;
}

LogindPowerEvents::LogindPowerEvents(const QDBusConnection& bus, QObject* parent) : PowerEvents(parent), m_bus(bus)
{
    if (!m_bus.isConnected()) {
        qInfo() << "No system bus: shutdown and sleep are not watched";
        return;
    }
    QDBusConnectionInterface* busInterface = m_bus.interface();
    if (!busInterface || !busInterface->isServiceRegistered(kService).value()) {
        // logind is started on demand on some systems: ask it once before giving up.
        QDBusMessage ping = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
        if (m_bus.call(ping, QDBus::Block, kCallTimeoutMs).type() != QDBusMessage::ReplyMessage) {
            qInfo() << "No logind on the system bus: shutdown and sleep are not watched";
            return;
        }
    }
    // Both signals are needed: if either connection fails, m_available stays false and no lock of
    // either kind is taken.
    m_available = m_bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForShutdown"), this,
                                SLOT(onPrepareForShutdown(bool))) &&
                  m_bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                                SLOT(onPrepareForSleep(bool)));
    if (!m_available)
        qWarning() << "Could not listen to logind:" << m_bus.lastError().message();
}

LogindPowerEvents::~LogindPowerEvents()
{
    releaseDelay(Delay::Shutdown);
    releaseDelay(Delay::Sleep);
}

bool LogindPowerEvents::takeDelay(Delay kind)
{
    if (!m_available)
        return false;
    int& fd = fdOf(kind);
    // A lock already held is kept, so repeated calls neither take a second one nor lose the first
    // descriptor.
    if (fd >= 0)
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    // Inhibit expects what, who, why and mode in this order; "delay" holds the event up for a
    // limited time only, where "block" would forbid it.
    call << (kind == Delay::Shutdown ? QStringLiteral("shutdown") : QStringLiteral("sleep")) << QStringLiteral("Horavant")
         << (kind == Delay::Shutdown ? QStringLiteral("Saving the running timers before the computer shuts down")
                                     : QStringLiteral("Stopping the running timers before the computer sleeps"))
         << QStringLiteral("delay");
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid() || !reply.value().isValid()) {
        qWarning() << "logind refused a delay lock:" << reply.error().message();
        return false;
    }
    // The reply's descriptor closes with it: keep a duplicate of our own.
    fd = ::dup(reply.value().fileDescriptor());
    return fd >= 0;
}

void LogindPowerEvents::releaseDelay(Delay kind)
{
    int& fd = fdOf(kind);
    if (fd < 0)
        return;
    ::close(fd);
    // `fd` refers to the member, so this marks the lock as released. A second call then cannot
    // close a number that the system has since given to another file.
    fd = -1;
}

bool LogindPowerEvents::holdsDelay(Delay kind) const
{
    return (kind == Delay::Shutdown ? m_shutdownFd : m_sleepFd) >= 0;
}

void LogindPowerEvents::onPrepareForShutdown(bool start)
{
    emit prepareForShutdown(start);
}

// logind sends true before the computer sleeps and false after it wakes; both are passed on.
void LogindPowerEvents::onPrepareForSleep(bool start)
{
    emit prepareForSleep(start);
}
