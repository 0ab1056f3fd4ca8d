/*
 * The constructor starts the X server and, if wanted, the session bus, blocking until each has
 * printed its address on standard output or a wait fails. It reports no error itself: a failed
 * start leaves a string empty, which ready() tests, so callers check that before they use
 * environment() for a child process.
 */
#include "PrivateXSession.h"

#include <QByteArray>
#include <QStringList>

namespace BenchSupport {

PrivateXSession::PrivateXSession(Bus bus) : m_wantsBus(bus == Bus::With)
{
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          QStringLiteral("-noreset")});
    // The server writes its display number once it accepts connections.
    QByteArray number;
    // The number may come in pieces, so reading goes on to the newline; a failed start or ten
    // seconds without output also ends the loop.
    while (m_xvfb.waitForStarted(5000) && !number.contains('\n') && m_xvfb.waitForReadyRead(10000))
        number += m_xvfb.readAllStandardOutput();
    // Output "99\n" gives ":99".
    if (!number.trimmed().isEmpty())
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    if (!m_wantsBus)
        return;
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QByteArray line;
    while (m_bus.waitForStarted(5000) && !line.contains('\n') && m_bus.waitForReadyRead(10000))
        line += m_bus.readAllStandardOutput();
    m_address = QString::fromLatin1(line.trimmed());
}

PrivateXSession::~PrivateXSession()
{
    for (QProcess* p : {&m_bus, &m_xvfb}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        // A process that outlasts SIGTERM by three seconds is killed, so each one holds up the
        // destructor for about five seconds at most.
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

bool PrivateXSession::ready() const { return !m_display.isEmpty() && (!m_wantsBus || !m_address.isEmpty()); }

QProcessEnvironment PrivateXSession::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), m_display);
    if (m_wantsBus)
        base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    // No socket exists at this path, so a program's system bus connection fails instead of
    // reaching the machine's own bus.
    base.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return base;
}

} // namespace BenchSupport
