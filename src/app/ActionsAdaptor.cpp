/*
 * Takes action names from the bus and runs those found in both the allowed list and the registry.
 * Trigger answers a refusal with an error reply and otherwise queues the action, so a normal reply
 * means accepted, not finished.
 */
#include "app/ActionsAdaptor.h"

#include "app/ActionRegistry.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <QDebug>

ActionsAdaptor::ActionsAdaptor(ActionRegistry& registry, QStringList allowed, QObject* parent)
    : QObject(parent), m_registry(registry), m_allowed(std::move(allowed)), m_busObject(*this, kInterface)
{
}

bool ActionsAdaptor::registerOn(QDBusConnection bus)
{
    return m_busObject.registerOn(bus, kPath);
}

void ActionsAdaptor::Trigger(const QString& action)
{
    if (!m_allowed.contains(action) || !m_registry.contains(action)) {
        SameUserBusObject::replyWithError(QDBusError::InvalidArgs, QStringLiteral("There is no action \"%1\".").arg(action));
        return;
    }
    if (SameUserBusObject::calledFromBus() && !callerStillWaits()) {
        // The caller gave up (this application did not answer in time: it was stopped, or
        // busy) and has told its user that the action failed: it is not run now.
        qWarning().noquote() << "The action" << action << "came after its caller gave up: it is not run";
        SameUserBusObject::replyWithError(QDBusError::TimedOut, QStringLiteral("The caller no longer waits."));
        return;
    }
    // Queued, so Trigger returns before the action runs and a slow action does not hold up the
    // answer. If the adaptor is destroyed first, the call is dropped.
    QMetaObject::invokeMethod(
        this, [this, action] { m_registry.trigger(action); }, Qt::QueuedConnection);
}

bool ActionsAdaptor::callerStillWaits()
{
    const QDBusConnection connection = SameUserBusObject::currentConnection();
    const QDBusConnectionInterface* bus = connection.interface();
    const QDBusReply<bool> connected = bus ? bus->isServiceRegistered(SameUserBusObject::currentMessage().service())
                                           : QDBusReply<bool>();
    // Only a clear no from the bus counts as gone: without an interface, or after a failed query,
    // the action still runs.
    return !connected.isValid() || connected.value();
}
