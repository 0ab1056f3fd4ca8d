// Tests on a real session bus: a test that needs one re-runs its own executable under
// Debian's dbus-run-session (a private session bus for that run) with a filter that picks
// its child test, and fails with the child's output when the child fails. Without
// dbus-run-session the test fails and says so; it never passes without a bus.
#pragma once

#include "AppTestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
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
