// A real X server for a test, the one helper of every real-X test: starts Debian's Xvfb on
// a free display (the server picks it and tells us) and stops it when the object goes. On
// it a test runs X clients (runClient), helpers for the session's length (a compositing
// manager, a tray host), or this test executable again with one disabled test case
// enabled; the child's output comes back for the failure message. A server that cannot be
// started is an error, never a pass.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include "support/RealXWaits.h"

#include <algorithm>
#include <optional>
#include <vector>

class XvfbSession
{
public:
    explicit XvfbSession(const QString& screen = QStringLiteral("1024x768x24"))
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        // -noreset: by default the server resets when its last client leaves, and a reset
        // drops every client that has connected but not yet finished its connection setup.
        // A window manager starting while a short client (xprop, xdotool) left then failed
        // to open the display, on a loaded machine; a reset also compiles the keymap again.
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                               QStringLiteral("-noreset")});
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        if (!m_server.waitForStarted(hvtest::kRealXPatienceMs)) {
            m_error = QStringLiteral("Xvfb could not be started (%1); install the xvfb package (scripts/setup.sh)")
                          .arg(m_server.errorString());
            return;
        }
        // The server writes its display number once it accepts connections.
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(hvtest::kRealXPatienceMs))
            number += m_server.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (!ok) {
            m_error = QStringLiteral("waited for Xvfb to report its display; it did not: %1")
                          .arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
            return;
        }
        m_display = QStringLiteral(":%1").arg(display);
    }

    ~XvfbSession()
    {
        for (QProcess* helper : m_helpers) {
            helper->terminate();
            if (!helper->waitForFinished(3000)) {
                helper->kill();
                helper->waitForFinished(2000);
            }
            delete helper;
        }
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(2000);
            }
        }
    }

    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool started() const { return !m_display.isEmpty(); }
    bool isRunning() const { return started() && m_server.state() == QProcess::Running; }
    QString error() const { return m_error; }
    QString display() const { return m_display; }

    // Starts `program` on the server's display for the rest of the session (a compositing
    // manager, say); false when it cannot be started.
    bool startHelper(const QString& program, const QStringList& arguments)
    {
        auto* helper = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        helper->setProcessEnvironment(environment);
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper->start(program, arguments);
        m_helpers.push_back(helper);
        return helper->waitForStarted(hvtest::kRealXPatienceMs);
    }

    // Starts a window manager (openbox) and waits until it manages the screen: until it has
    // set the root window's _NET_SUPPORTING_WM_CHECK, which it does once it redirects the
    // root's map requests to itself. So no test maps a window before the manager is there,
    // and a manager that could not start (it ends at once when it cannot open the display)
    // fails the test with its own message instead of leaving the test's windows waiting.
    // False, with error() saying why, when it does not get there.
    bool startWindowManager(const QString& program, const QStringList& arguments)
    {
        if (!startHelper(program, arguments)) {
            m_error = program + QStringLiteral(" could not be started");
            return false;
        }
        const QStringList check{QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")};
        QElapsedTimer timer;
        timer.start();
        QString output;
        while (timer.elapsed() < hvtest::kRealXPatienceMs) {
            if (runClient(QStringLiteral("xprop"), check, &output) == 0 && output.contains(QStringLiteral("window id")))
                return true;
            QProcess* manager = m_helpers.back();
            if (manager->waitForFinished(0) || manager->state() == QProcess::NotRunning) {
                m_error = program + QStringLiteral(" ended before it managed the screen: ") +
                          QString::fromLocal8Bit(manager->readAllStandardOutput()).trimmed();
                return false;
            }
            QThread::msleep(20);
        }
        m_error = QStringLiteral("waited %1 s for %2 to set the root's _NET_SUPPORTING_WM_CHECK; it did not (xprop: %3)")
                      .arg(hvtest::kRealXPatienceMs / 1000)
                      .arg(program, output.trimmed());
        return false;
    }

    // Runs an X client (xdotool, ...) on this display; its exit code, or -1 when it did not
    // run; `output` gets what it wrote.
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
        if (!client.waitForFinished(hvtest::kRealXPatienceMs) || client.exitStatus() != QProcess::NormalExit) {
            if (output)
                *output = program + QStringLiteral(" did not finish: ") + client.errorString();
            return -1;
        }
        if (output)
            *output = QString::fromLocal8Bit(client.readAllStandardError() + client.readAllStandardOutput());
        return client.exitCode();
    }

    struct ChildResult
    {
        int exitCode = -1;
        QString output;
    };

    // Later child tests run under dbus-run-session: a session bus of their own (a program
    // they start owns its name there, and no other bus sees it).
    void giveChildrenASessionBus() { m_sessionBus = true; }

    // How long a child test may take at least: on a loaded machine (make test-stress) a child
    // that takes 10 s alone takes several times that, and every wait in it has the real-X
    // patience. A hung child is still ended before ctest's 300 s.
    static constexpr int kChildTimeoutMs = 240000;

    // Runs the disabled test `testName` ("Suite.DISABLED_Case") of this executable on the
    // server's display with the xcb platform, within `timeoutMs` (kChildTimeoutMs at least).
    ChildResult runChildTest(const QString& testName, const QStringList& extraEnvironment = {},
                             int timeoutMs = kChildTimeoutMs) const
    {
        timeoutMs = std::max(timeoutMs, kChildTimeoutMs);
        QStringList arguments{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                              QStringLiteral("--gtest_filter=") + testName};
        if (m_sessionBus) {
            const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
            if (session.isEmpty())
                return {-1, QStringLiteral("dbus-run-session is not installed (bash scripts/setup.sh installs dbus)")};
            arguments.prepend(QStringLiteral("--"));
            arguments.prepend(session);
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : extraEnvironment)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HV_REAL_X_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(arguments.takeFirst(), arguments);
        ChildResult result;
        if (!child.waitForStarted(hvtest::kRealXPatienceMs)) {
            result.output = QStringLiteral("the child test did not start: ") + child.errorString();
            return result;
        }
        if (!child.waitForFinished(timeoutMs)) {
            child.kill();
            child.waitForFinished(2000);
            result.output = QStringLiteral("waited %1 s for the child test %2 to end; it did not\n")
                                .arg(timeoutMs / 1000)
                                .arg(testName);
        }
        result.output += QString::fromLocal8Bit(child.readAll());
        result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        return result;
    }

    // Runs the child test `testName` as runChildTest does and passes when it ran and passed.
    ::testing::AssertionResult childTestPasses(const QString& testName, const QStringList& extraEnvironment = {},
                                               int timeoutMs = kChildTimeoutMs) const
    {
        const ChildResult result = runChildTest(testName, extraEnvironment, timeoutMs);
        if (result.exitCode == 0 && result.output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit code " << result.exitCode << "\n" << result.output.toStdString();
    }

    // Real input through XTEST on the display this process runs on; false when xdotool is
    // missing, fails or takes longer than the real-X patience. `output`, when given, takes what it
    // printed, trimmed.
    static bool xdotool(const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        if (!process.waitForFinished(hvtest::kRealXPatienceMs)) {
            process.kill();
            process.waitForFinished(2000);
            return false;
        }
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // A click of `button` at the global point, with `modifier` ("shift", "ctrl") held if given.
    static bool clickAt(QPoint global, int button = 1, const QString& modifier = QString())
    {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
        if (!modifier.isEmpty())
            arguments << QStringLiteral("keydown") << modifier;
        arguments << QStringLiteral("click") << QString::number(button);
        if (!modifier.isEmpty())
            arguments << QStringLiteral("keyup") << modifier;
        return xdotool(arguments);
    }

    // The window tree of this process's display, as xwininfo prints it.
    static QString windowTree()
    {
        QProcess process;
        process.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        process.waitForFinished(hvtest::kRealXPatienceMs);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    // The frame, in root coordinates, of the window named `windowName` inside the tray host's
    // (trayer's) panel: where a tray icon docked; none when there is none.
    static std::optional<QRect> dockedIconFrame(const QString& windowName)
    {
        const QStringList lines = windowTree().split(QLatin1Char('\n'));
        const QString ours = QStringLiteral("\"%1\"").arg(windowName);
        const QRegularExpression frame(QStringLiteral("(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
        int panelIndent = -1;
        for (const QString& line : lines) {
            const int indent = int(line.size() - line.trimmed().size());
            if (line.contains(QStringLiteral("(\"panel\" \"trayer\")"))) {
                panelIndent = indent;
                continue;
            }
            if (panelIndent < 0 || line.trimmed().isEmpty())
                continue;
            if (indent <= panelIndent)
                break;
            const QRegularExpressionMatch m = frame.match(line);
            if (line.contains(ours) && m.hasMatch())
                return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        }
        return std::nullopt;
    }

    // Whether this process is the child that a session started.
    static bool isChild() { return qEnvironmentVariableIsSet("HV_REAL_X_CHILD"); }

private:
    QProcess m_server;
    std::vector<QProcess*> m_helpers;
    QString m_display;
    QString m_error;
    bool m_sessionBus = false;
};
