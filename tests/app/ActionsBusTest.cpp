// The command-line actions: the five options, and their way to the running application over
// a real session bus (dbus-run-session): Trigger runs the named action after its reply,
// unknown names are refused, and no running application is told apart.
#include "BusTestSupport.h"

#include "app/ActionRegistry.h"
#include "app/ActionsAdaptor.h"
#include "app/AppController.h"
#include "app/CommandLineActions.h"

#include <QCommandLineParser>
#include <QFile>

#include <atomic>
#include <thread>
#include "support/TestPaths.h"

namespace {

const QString kService = QStringLiteral("org.horavant.Horavant");

QStringList hotKeyActions()
{
    QStringList names;
    for (const AppController::HotKey& hotKey : AppController::hotKeys())
        names << hotKey.action;
    return names;
}

// forward() from a worker thread with a connection of its own: the service answers on this
// thread while the event loop turns.
bool forwardFromAnotherThread(const QStringList& actions, QString* error)
{
    std::atomic<bool> done{false};
    bool ok = false;
    QString message;
    std::thread worker([&] {
        {
            QDBusConnection bus =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hv-forward"));
            ok = CommandLineActions::forward(bus, actions, 5000, &message);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("hv-forward"));
        done = true;
    });
    pumpUntil([&] { return done.load(); }, 20000);
    worker.join();
    *error = message;
    return ok;
}

} // namespace

TEST(CommandLineActionsOptions, TheFiveOptionsNameTheHotKeysActions)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    CommandLineActions::addTo(parser);
    ASSERT_TRUE(parser.parse({QStringLiteral("horavant"), QStringLiteral("--recent-tasks"), QStringLiteral("--toggle-timer")}));
    EXPECT_EQ(CommandLineActions::requested(parser),
              (QStringList{QStringLiteral("hitToggleTimerHotKey"), QStringLiteral("hitShowRecentTasksHotKey")}));
    QStringList actions;
    for (const CommandLineActions::Option& option : CommandLineActions::options()) {
        EXPECT_TRUE(parser.helpText().contains(QStringLiteral("--") + option.name)) << option.name.toStdString();
        actions << option.action;
    }
    actions.sort();
    QStringList expected = hotKeyActions();
    expected.sort();
    EXPECT_EQ(actions, expected) << "each option is one of the five hot keys' actions";
}

TEST(ActionsOnSessionBus, RunsTheBusTestsUnderDbusRunSession)
{
    EXPECT_TRUE(runUnderSessionBus(QStringLiteral("ActionsBus.DISABLED_*")));
}

TEST(ActionsBus, DISABLED_TheOptionsReachTheRunningApplication)
{
    ASSERT_TRUE(inBusChild());
    QString error;
    EXPECT_FALSE(forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey")}, &error));
    EXPECT_EQ(error, QStringLiteral("Horavant is not running."));

    ActionRegistry registry;
    QStringList ran;
    for (const QString& name : hotKeyActions())
        registry.add({name, name, QKeySequence(), [&ran, name] { ran << name; }});
    registry.add({QStringLiteral("closeMainWindow"), QString(), QKeySequence(), [&ran] { ran << QStringLiteral("close"); }});
    ActionsAdaptor adaptor(registry, hotKeyActions());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(adaptor.registerOn(bus));
    ASSERT_TRUE(bus.registerService(kService));

    EXPECT_TRUE(forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey"), QStringLiteral("hitShowRecentTasksHotKey")},
                                         &error))
        << error.toStdString();
    EXPECT_TRUE(pumpUntil([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("hitToggleTimerHotKey"), QStringLiteral("hitShowRecentTasksHotKey")}));

    // Only the five: a menu action or an unknown name is refused with InvalidArgs.
    for (const QString& name : {QStringLiteral("closeMainWindow"), QStringLiteral("rm -rf")}) {
        EXPECT_FALSE(forwardFromAnotherThread({name}, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("There is no action"))) << error.toStdString();
    }
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(ran.size(), 2);

    // The live interface is the one shipped.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hv-client"));
    const QDBusMessage reply = callAndWait(client, kService, ActionsAdaptor::kPath,
                                           QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    QFile shipped(hvtest::resourcesDir() + QStringLiteral("/org.horavant.Horavant.Actions.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(membersOf(QString::fromUtf8(shipped.readAll()), ActionsAdaptor::kInterface),
              membersOf(reply.arguments().value(0).toString(), ActionsAdaptor::kInterface));
    QDBusConnection::disconnectFromBus(QStringLiteral("hv-client"));
    bus.unregisterService(kService);
    bus.unregisterObject(ActionsAdaptor::kPath);
}
