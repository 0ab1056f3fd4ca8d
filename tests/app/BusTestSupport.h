// Tests on a real session bus: a test that needs one re-runs its own executable under
// Debian's dbus-run-session (a private session bus for that run) with a filter that picks
// its child test, and fails with the child's output when the child fails. Without
// dbus-run-session the test fails and says so; it never passes without a bus.
#pragma once

#include "AppTestSupport.h"

#include "app/scripting/ScriptingAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusMetaType>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

inline constexpr char kBusChildVariable[] = "HV_BUS_TEST_CHILD";

// Runs the disabled test `childFilter` of this executable under dbus-run-session (with
// `extraEnvironment`); a gtest failure carrying the child's output when it fails.
inline ::testing::AssertionResult runUnderSessionBus(const QString& childFilter,
                                                     const QProcessEnvironment& extraEnvironment = {})
{
    if (qEnvironmentVariableIsSet(kBusChildVariable))
        return ::testing::AssertionFailure() << "a bus child must not start another";
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (session.isEmpty())
        return ::testing::AssertionFailure()
               << "no session bus: dbus-run-session is not installed (bash scripts/setup.sh installs dbus)";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBusChildVariable), QStringLiteral("1"));
    for (const QString& key : extraEnvironment.keys())
        env.insert(key, extraEnvironment.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(session, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=") + childFilter});
    if (!child.waitForStarted(10000))
        return ::testing::AssertionFailure() << "dbus-run-session did not start: " << child.errorString().toStdString();
    const bool finished = child.waitForFinished(240000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!finished)
        return ::testing::AssertionFailure() << "the bus child did not end in time:\n" << output.toStdString();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !output.contains(QStringLiteral("[  PASSED  ]")) || output.contains(QStringLiteral("[  FAILED  ]")))
        return ::testing::AssertionFailure() << "the bus child failed:\n" << output.toStdString();
    return ::testing::AssertionSuccess();
}

// True inside a child run by runUnderSessionBus (a session bus is there).
inline bool inBusChild()
{
    return qEnvironmentVariableIsSet(kBusChildVariable) && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// A call from a client connection of its own, answered while the event loop turns (the
// service lives on this thread).
inline QDBusMessage callAndWait(QDBusConnection& client, const QString& service, const QString& path,
                                const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = client.asyncCall(message, 20000);
    pumpUntil([&] { return pending.isFinished(); }, 25000);
    return pending.reply();
}

// Runs a program to its end while the event loop turns (a service of this thread answers
// it); its exit code (-1 when it did not end normally) and its output.
inline int runWhileServing(const QString& program, const QStringList& arguments, QString* output,
                           int timeoutMs = 20000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!pumpUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A dbus-daemon of the test's own whose configuration admits connections of every user, so
// that a caller of another user id can be tried (the session bus admits only its user). It
// listens on a socket every user may reach and ends with the object.
class OpenPrivateBus
{
public:
    OpenPrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_dir.isValid()) {
            m_error = QStringLiteral("dbus-daemon is not installed (bash scripts/setup.sh installs dbus)");
            return;
        }
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)")
                         .arg(m_dir.filePath(QStringLiteral("bus")))
                         .toUtf8());
        config.close();
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000)) {
            m_error = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(m_daemon.readAllStandardError());
            return;
        }
        m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    }
    ~OpenPrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// The scripting interface served on the session bus by this thread, and a client
// connection of its own that calls it (the calls are answered while the event loop turns).
class ScriptingBusClient
{
public:
    static inline const QString kService = QStringLiteral("org.horavant.Horavant");
    static inline const QString kConnection = QStringLiteral("hv-scripting-client");

    // Serves `adaptor` under the application's name; `error` says why not.
    bool serve(ScriptingAdaptor& adaptor, QString* error)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !adaptor.registerOn(bus) || !bus.registerService(kService)) {
            *error = QStringLiteral("cannot serve the scripting interface: ") + bus.lastError().message();
            return false;
        }
        m_served = true;
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        if (!m_client.isConnected()) {
            *error = QStringLiteral("no client connection");
            return false;
        }
        return true;
    }
    ~ScriptingBusClient()
    {
        QDBusConnection::disconnectFromBus(kConnection);
        if (m_served) {
            QDBusConnection::sessionBus().unregisterService(kService);
            QDBusConnection::sessionBus().unregisterObject(ScriptingAdaptor::kPath);
        }
    }

    QDBusMessage call(const QString& method, const QVariantList& arguments = {})
    {
        return callAndWait(m_client, kService, ScriptingAdaptor::kPath, ScriptingAdaptor::kInterface, method, arguments);
    }
    bool callBool(const QString& method, const QVariantMap& arguments)
    {
        const QDBusMessage reply = call(method, {arguments});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toBool();
    }
    // A call whose answer must be an error: its name and message (empty when it was answered).
    QPair<QString, QString> errorOf(const QString& method, const QVariantList& arguments)
    {
        const QDBusMessage reply = call(method, arguments);
        if (reply.type() != QDBusMessage::ErrorMessage)
            return {};
        return {reply.errorName(), reply.errorMessage()};
    }
    QVariant property(const QString& name)
    {
        const QDBusMessage reply =
            callAndWait(m_client, kService, ScriptingAdaptor::kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("Get"), {ScriptingAdaptor::kInterface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariantMap mapProperty(const QString& name) { return qdbus_cast<QVariantMap>(property(name)); }
    QStringList listProperty(const QString& name) { return qdbus_cast<QStringList>(property(name)); }
    QDBusConnection& connection() { return m_client; }

private:
    QDBusConnection m_client{QString()};
    bool m_served = false;
};

// The interface's members as "method Name(in:type name, ...)" and "property Name type access",
// sorted, from introspection XML.
inline QStringList membersOf(const QString& xml, const QString& interface)
{
    QStringList members;
    QXmlStreamReader reader(xml);
    bool inInterface = false;
    QString current;
    QStringList arguments;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto attr = [&](const char* name) { return reader.attributes().value(QLatin1String(name)).toString(); };
        if (reader.isStartElement() && reader.name() == QLatin1String("interface"))
            inInterface = attr("name") == interface;
        else if (reader.isEndElement() && reader.name() == QLatin1String("interface"))
            inInterface = false;
        if (!inInterface)
            continue;
        if (reader.isStartElement() && (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal"))) {
            current = reader.name().toString() + QLatin1Char(' ') + attr("name");
            arguments.clear();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("arg")) {
            const QString direction = attr("direction").isEmpty() ? QStringLiteral("in") : attr("direction");
            arguments << direction + QLatin1Char(':') + attr("type") + QLatin1Char(' ') + attr("name");
        } else if (reader.isEndElement() && (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal"))) {
            members << current + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else if (reader.isStartElement() && reader.name() == QLatin1String("property")) {
            members << QStringLiteral("property %1 %2 %3").arg(attr("name"), attr("type"), attr("access"));
        }
    }
    members.sort();
    return members;
}
