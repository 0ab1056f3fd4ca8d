/*
 * Receives action triggers from the session bus and queues them for a later turn of the event
 * loop. A bus call is counted, checked against the allowed names and the registry, and settled
 * with its caller through a claim name; only a call that passes all of this is queued. m_callers
 * keeps the count and the claims of each caller, and entries of callers that left are dropped at
 * the start of the next bus call.
 */
#include "app/hotkeys/ActionsAdaptor.h"

#include "app/hotkeys/ActionRegistry.h"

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

namespace {
std::function<void()>& decidedHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void ActionsAdaptor::setDecidedHookForTesting(std::function<void()> hook)
{
    decidedHook() = std::move(hook);
}

void ActionsAdaptor::Trigger(const QString& action)
{
    const bool fromBus = SameUserBusObject::calledFromBus();
    const QString caller = fromBus ? SameUserBusObject::currentMessage().service() : QString();
    // A direct call inside the process has no caller to agree with: it keeps number 0 and skips
    // both the presence check and the claim.
    if (fromBus)
        releaseClaimsOfCallersGone(caller);
    // Every call counts, as the caller counts every call it makes.
    const quint64 call = fromBus ? ++m_callers[caller].calls : 0;
    // Both must know the name: the registry may hold actions that the bus is not meant to reach.
    if (!m_allowed.contains(action) || !m_registry.contains(action)) {
        SameUserBusObject::replyWithError(QDBusError::InvalidArgs, QStringLiteral("There is no action \"%1\".").arg(action));
        return;
    }
    // The presence check comes first, so no claim is taken for a caller that has already left.
    if (fromBus && (!callerStillWaits() || !claim(caller, call))) {
        // The caller gave up (this application did not answer in time: it was stopped, or
        // busy) and has told its user that the action failed: it is not run now.
        qWarning().noquote() << "The action" << action << "came after its caller gave up: it is not run";
        SameUserBusObject::replyWithError(QDBusError::TimedOut, QStringLiteral("The caller no longer waits."));
        return;
    }
    if (decidedHook())
        decidedHook()();
    // The lambda copies the name, as the reference may be gone when it runs. With `this` as the
    // context, Qt drops the queued call if the adaptor is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, action] { m_registry.trigger(action); }, Qt::QueuedConnection);
}

bool ActionsAdaptor::callerStillWaits()
{
    const QDBusConnection connection = SameUserBusObject::currentConnection();
    const QDBusConnectionInterface* bus = connection.interface();
    const QDBusReply<bool> connected = bus ? bus->isServiceRegistered(SameUserBusObject::currentMessage().service())
                                           : QDBusReply<bool>();
    // Only a definite "not registered" counts as gone; a failed query lets the call go on.
    return !connected.isValid() || connected.value();
}

bool ActionsAdaptor::claim(const QString& caller, quint64 call)
{
    const QString name = QString::fromStdString(BusNameStrings::actionClaimName(caller.toStdString(), call));
    const QDBusConnection connection = SameUserBusObject::currentConnection();
    QDBusConnectionInterface* bus = connection.interface();
    // Without queueing, the bus says at once whether the name was free; without replacement, the
    // caller cannot take it over after the application has decided.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus ? bus->registerService(name, QDBusConnectionInterface::DontQueueService,
                                   QDBusConnectionInterface::DontAllowReplacement)
            : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    if (!reply.isValid()) {
        // A bus that refuses the name (an unusual policy) refuses it to the caller too, which
        // then reports a failure of its own: the action runs as it did before claims.
        qWarning().noquote() << "The action's claim" << name << "could not be taken:" << reply.error().message();
        return true;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    m_callers[caller].claims.append(name);
    return true;
}

void ActionsAdaptor::releaseClaimsOfCallersGone(const QString& current)
{
    const QDBusConnection connection = SameUserBusObject::currentConnection();
    QDBusConnectionInterface* bus = connection.interface();
    if (!bus)
        return;
    for (auto it = m_callers.begin(); it != m_callers.end();) {
        if (it.key() != current) {
            const QDBusReply<bool> present = bus->isServiceRegistered(it.key());
            // A failed query keeps the entry: a claim released while its caller still waits could
            // be won by that caller, which would then report a failure for an action that ran.
            if (present.isValid() && !present.value()) {
                for (const QString& name : it->claims)
                    bus->unregisterService(name);
                // The count goes with the entry, which does no harm: a bus does not give a unique
                // name out twice.
                it = m_callers.erase(it);
                continue;
            }
        }
        ++it;
    }
}
