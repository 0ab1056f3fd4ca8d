/*
 * Asks the bus daemon for a caller's user id on its first message and compares it with the
 * process's effective user id. The outcome is remembered, so a lookup that failed also refuses
 * that caller's later messages.
 */
#include "app/scripting/SameUserCallers.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <unistd.h>

bool SameUserCallers::allow(const QDBusConnection& connection, const QDBusMessage& message)
{
    const QString caller = message.service();
    auto known = m_answers.constFind(caller);
    if (known == m_answers.cend()) {
        const QDBusReply<uint> uid = connection.interface()->serviceUid(caller);
        known = m_answers.insert(caller, uid.isValid() && uid.value() == ::geteuid());
    }
    if (!known.value())
        connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                 QStringLiteral("Only the user who runs Horavant may call it.")));
    return known.value();
}
