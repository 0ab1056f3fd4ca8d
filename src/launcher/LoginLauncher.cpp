#include "launcher/LoginLauncher.h"

#include "platform/BusNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>

namespace {
// The launcher runs once at login; a busy application gets this long to answer.
constexpr int kCallTimeoutMs = 2000;
} // namespace

LoginLauncher::LoginLauncher(QDBusConnection bus, QString programPath, Starter start)
    : m_bus(std::move(bus)), m_programPath(std::move(programPath)), m_start(std::move(start))
{
}

bool LoginLauncher::readActive() const
{
    QDBusMessage get = QDBusMessage::createMethodCall(BusNames::kService, BusNames::kPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << BusNames::kInterface << BusNames::kActive;
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

LauncherAction LoginLauncher::decideFromBus() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return LauncherAction::StartProgram;
    const bool owned = m_bus.interface()->isServiceRegistered(BusNames::kService).value();
    return LauncherDecision::decide(owned, owned && readActive());
}

int LoginLauncher::run()
{
    switch (decideFromBus()) {
    case LauncherAction::StartProgram:
        if (!m_start(m_programPath)) {
            qWarning().noquote() << "horavant-launcher: could not start" << m_programPath;
            return 1;
        }
        return 0;
    case LauncherAction::Activate: {
        const QDBusMessage call = QDBusMessage::createMethodCall(BusNames::kService, BusNames::kPath,
                                                                 BusNames::kInterface, BusNames::kActivate);
        m_bus.call(call, QDBus::Block, kCallTimeoutMs); // its answer changes nothing here
        return 0;
    }
    case LauncherAction::Nothing:
        return 0;
    }
    return 0;
}
