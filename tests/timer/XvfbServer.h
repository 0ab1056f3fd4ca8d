// A real X server for one test: Debian's Xvfb on a display number it picks itself
// (-displayfd), stopped when the object goes. When it cannot be started, error() says why
// and the test fails with that message: it never passes without an X server.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

class XvfbServer
{
public:
    XvfbServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_error = QStringLiteral("no X server: Xvfb is not installed (bash scripts/setup.sh installs xvfb)");
            return;
        }
        // Xvfb writes the display number it chose to descriptor 1 once it accepts clients.
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        if (!m_process.waitForStarted(10000)) {
            m_error = QStringLiteral("no X server: Xvfb did not start (%1)").arg(m_process.errorString());
            return;
        }
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(15000)) {
                m_error = QStringLiteral("no X server: Xvfb gave no display number: ") +
                          QString::fromLocal8Bit(m_process.readAllStandardError());
                return;
            }
        }
        const QString number = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        bool ok = false;
        number.toInt(&ok);
        if (!ok) {
            m_error = QStringLiteral("no X server: Xvfb answered \"%1\" instead of a display number").arg(number);
            return;
        }
        m_display = QStringLiteral(":") + number;
    }
    ~XvfbServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return !m_display.isEmpty() && m_process.state() == QProcess::Running; }
    QString display() const { return m_display; }
    QString error() const { return m_error; }

    // Runs an X client (xdotool, ...) on this display; its exit code, or -1 when it did not
    // run; `output` gets what it wrote on failure.
    int runClient(const QString& program, const QStringList& arguments, QString* output = nullptr) const
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            if (output)
                *output = program + QStringLiteral(" is not installed (bash scripts/setup.sh installs it)");
            return -1;
        }
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        client.setProcessEnvironment(environment);
        client.start(path, arguments);
        if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit) {
            if (output)
                *output = program + QStringLiteral(" did not finish: ") + client.errorString();
            return -1;
        }
        if (output)
            *output = QString::fromLocal8Bit(client.readAllStandardError() + client.readAllStandardOutput());
        return client.exitCode();
    }

private:
    QProcess m_process;
    QString m_display;
    QString m_error;
};
