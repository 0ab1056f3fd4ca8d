/*
 * Takes a name on the session bus, or asks the process that holds it to come forward. The answer
 * of claim() tells the caller which of these happened. An incoming Activate passes through the
 * adaptor to activate(), which only emits activationRequested(). The destructor gives back the
 * name and the object after a successful claim().
 */
#include "app/launch/SingleInstance.h"

#include "app/delegate/ApplicationState.h"
#include "app/launch/SingleInstanceAdaptor.h"
#include "app/scripting/SameUserBusObject.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>

SingleInstance::SingleInstance(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_adaptor(new SingleInstanceAdaptor(this)),
      m_busObject(new SameUserBusObject(*m_adaptor, kInterface, this))
{
}

SingleInstance::~SingleInstance()
{
    if (m_owned) {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
    }
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs)
{
    if (!m_bus.isConnected() || !m_bus.interface()) {
        qInfo() << "No session bus: another start of Horavant would not be noticed";
        return Claim::NoBus;
    }
    // The object is served before the name is requested: another start that finds the name taken
    // calls it at once.
    if (!m_busObject->registerOn(m_bus, kPath))
        return Claim::NoBus;
    // Without queueing, a process that loses here does not become the owner later, when the name
    // falls free.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        kService, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owned = true;
        return Claim::Owned;
    }
    m_bus.unregisterObject(kPath);
    if (!reply.isValid()) {
        qWarning() << "Could not take the name" << kService << "on the session bus:" << reply.error().message();
        return Claim::NoBus;
    }
    if (!activateRunning(m_bus, timeoutMs))
        qWarning() << "Horavant runs already but did not answer";
    return Claim::AnotherRuns;
}

bool SingleInstance::activateRunning(const QDBusConnection& bus, int timeoutMs)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Activate"));
    // Blocks the calling thread; a timeout arrives as an error message and so gives false.
    return QDBusConnection(bus).call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::isActive() const
{
    return ApplicationState::shared().isActive();
}

void SingleInstance::activate()
{
    emit activationRequested();
}
