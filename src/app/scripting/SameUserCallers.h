// Who may call the application's objects on the session bus: programs of the user who runs
// it. The bus daemon tells a caller's user id; the answer is kept per unique bus name (a
// bus never gives a unique name twice). Calls that do not come over the bus (tests calling
// the slots directly) are allowed. Main thread only.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QString>

class SameUserCallers
{
public:
    // True when `message`'s sender runs as this process's user; false (with an AccessDenied
    // reply sent) otherwise.
    bool allow(const QDBusConnection& connection, const QDBusMessage& message);

private:
    QHash<QString, bool> m_answers;
};
