/*
 * Reads the user's idle time by calling one method of a desktop service over D-Bus. The two
 * service descriptions say which name, path, interface and method to call; open() copies the
 * chosen one into a source and hands that out only after a trial query has answered. Every later
 * query sends the same call afresh and keeps no earlier figure, so a service that stops answering
 * shows up as an empty result.
 */
#include "timer/DBusIdleSource.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace {

// A desktop service answers at once or not at all; the tick must not hang on it.
constexpr int kCallTimeoutMs = 500;

} // namespace

const DBusIdleSource::Service& DBusIdleSource::mutterIdleMonitor()
{
    static const Service service{QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                 QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                 QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"),
                                 QStringLiteral("org.gnome.Mutter.IdleMonitor on the session bus")};
    return service;
}

const DBusIdleSource::Service& DBusIdleSource::freedesktopScreenSaver()
{
    static const Service service{QStringLiteral("org.freedesktop.ScreenSaver"),
                                 QStringLiteral("/org/freedesktop/ScreenSaver"),
                                 QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"),
                                 QStringLiteral("org.freedesktop.ScreenSaver on the session bus")};
    return service;
}

std::unique_ptr<DBusIdleSource> DBusIdleSource::open(const QDBusConnection& bus, const Service& service)
{
    if (!bus.isConnected())
        return nullptr;
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<DBusIdleSource> source(new DBusIdleSource(bus, service));
    // Only a missing answer rejects the service: an idle time of 0 seconds still fills the
    // optional and passes.
    if (!source->secondsSinceAnyInput())
        return nullptr;
    return source;
}

std::optional<double> DBusIdleSource::secondsSinceAnyInput()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_service.name, m_service.path, m_service.interface, m_service.method);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    // A timeout or a D-Bus error arrives as a message of another type than ReplyMessage, so both
    // end here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    bool ok = false;
    // The conversion accepts the 32-bit and the 64-bit reply alike; 1500 milliseconds become 1.5
    // seconds.
    const qulonglong milliseconds = value.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return double(milliseconds) / 1000.0;
}
