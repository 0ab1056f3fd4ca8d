#include "app/ActionsAdaptor.h"

#include "app/ActionRegistry.h"

#include <QDebug>

ActionsAdaptor::ActionsAdaptor(ActionRegistry& registry, QStringList allowed, QObject* parent)
    : QObject(parent), m_registry(registry), m_allowed(std::move(allowed))
{
}

bool ActionsAdaptor::registerOn(QDBusConnection bus)
{
    if (bus.name() == QLatin1String("qt_default_system_bus")) {
        qWarning() << "The actions interface is served on the session bus only";
        return false;
    }
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)) {
        qWarning().noquote() << "The actions interface could not be served:" << bus.lastError().message();
        return false;
    }
    return true;
}

void ActionsAdaptor::Trigger(const QString& action)
{
    if (calledFromDBus() && !m_callers.allow(connection(), message())) {
        setDelayedReply(true);
        return;
    }
    if (!m_allowed.contains(action) || !m_registry.contains(action)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("There is no action \"%1\".").arg(action));
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, action] { m_registry.trigger(action); }, Qt::QueuedConnection);
}
