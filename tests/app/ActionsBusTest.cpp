// The command-line actions: the five options, and their way to the running application over
// a real session bus (dbus-run-session): Trigger runs the named action after its reply,
// unknown names are refused, and no running application is told apart.
#include "BusTestSupport.h"

#include "app/hotkeys/ActionRegistry.h"
#include "app/hotkeys/ActionsAdaptor.h"
#include "app/hotkeys/AppController.h"
#include "app/hotkeys/CommandLineActions.h"

#include <QCommandLineParser>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <QThread>

#include "support/TestPaths.h"
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kService = QStringLiteral("org.horavant.Horavant");

QStringList hotKeyActions()
{
    QStringList names;
    for (const AppController::HotKey& hotKey : AppController::hotKeys())
        names << hotKey.action;
    return names;
}

// The ways a command hands its actions over: Qt's bus connection (a command line the full
// parser read), libdbus alone (a command line of action options only, in the program), and
// the command-line front the user runs (its own process, a line of action options only).
enum class Way { QtBus, Direct, Front };
const Way kWays[] = {Way::QtBus, Way::Direct, Way::Front};

const char* nameOf(Way way)
{
    switch (way) {
    case Way::QtBus:
        return "through Qt's bus";
    case Way::Direct:
        return "through libdbus";
    case Way::Front:
        return "through the front";
    }
    return "";
}

// The front's options for `actions` (hot-key action names).
QStringList frontArguments(const QStringList& actions)
{
    QStringList arguments;
    for (const CommandLineActions::Option& option : CommandLineActions::options())
        if (actions.contains(option.action))
            arguments << QStringLiteral("--") + option.name;
    return arguments;
}

// The front run to its end on this session bus: 0 is delivered; 1 failed, with the reason
// its one line gives. (It waits its own three seconds for each answer.)
CommandLineActions::Forwarding forwardThroughTheFront(const QStringList& actions, QString* message)
{
    QProcess front;
    front.start(hvtest::programPath(), frontArguments(actions));
    if (!front.waitForFinished(20000)) {
        front.kill();
        front.waitForFinished(5000);
        *message = QStringLiteral("the front did not end");
        return CommandLineActions::Forwarding::Failed;
    }
    const QString line = QString::fromLocal8Bit(front.readAllStandardError()).trimmed();
    const QString prefix = QStringLiteral("horavant: the action was not carried out: ");
    *message = line.startsWith(prefix) ? line.mid(prefix.size()) : line;
    if (front.exitStatus() == QProcess::NormalExit && front.exitCode() == 0 && line.isEmpty())
        return CommandLineActions::Forwarding::Delivered;
    return CommandLineActions::Forwarding::Failed;
}

// The command's forwarding from a worker thread with a connection of its own, which it leaves
// at once (as the command does): the service answers on this thread while `serve` turns the
// event loop.
CommandLineActions::Forwarding
forwardFromAnotherThread(const QStringList& actions, QString* error, int timeoutMs = 5000,
                         const std::function<void(const std::atomic<bool>&)>& serve = {},
                         Way way = Way::QtBus)
{
    std::atomic<bool> done{false};
    CommandLineActions::Forwarding result = CommandLineActions::Forwarding::Failed;
    QString message;
    std::thread worker([&] {
        if (way == Way::Front) {
            result = forwardThroughTheFront(actions, &message);
            done = true;
            return;
        }
        if (way == Way::Direct) {
            result = CommandLineActions::forwardDirectly(actions, timeoutMs, &message);
            done = true;
            return;
        }
        {
            QDBusConnection bus =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hv-forward"));
            result = CommandLineActions::forward(bus, actions, timeoutMs, &message);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("hv-forward"));
        done = true;
    });
    if (serve)
        serve(done);
    else
        pumpUntil([&] { return done.load(); }, 20000);
    worker.join();
    *error = message;
    return result;
}

constexpr auto kDelivered = CommandLineActions::Forwarding::Delivered;

} // namespace

TEST(CommandLineActionsOptions, TheFiveOptionsNameTheHotKeysActions)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    CommandLineActions::addTo(parser);
    ASSERT_TRUE(parser.parse(
        {QStringLiteral("horavant"), QStringLiteral("--recent-tasks"), QStringLiteral("--toggle-timer")}));
    EXPECT_EQ(
        CommandLineActions::requested(parser),
        (QStringList{QStringLiteral("hitToggleTimerHotKey"), QStringLiteral("hitShowRecentTasksHotKey")}));
    QStringList actions;
    for (const CommandLineActions::Option& option : CommandLineActions::options()) {
        EXPECT_TRUE(parser.helpText().contains(QStringLiteral("--") + option.name))
            << option.name.toStdString();
        actions << option.action;
    }
    actions.sort();
    QStringList expected = hotKeyActions();
    expected.sort();
    EXPECT_EQ(actions, expected) << "each option is one of the five hot keys' actions";
}

// Only a command line of action options alone skips the full parser; it asks for what the
// parser would give (options() order, each once).
TEST(CommandLineActionsOptions, PlainActionsTakeOnlyCommandLinesOfActionOptions)
{
    const QString toggle = QStringLiteral("hitToggleTimerHotKey");
    const QString recent = QStringLiteral("hitShowRecentTasksHotKey");
    const struct
    {
        std::vector<const char*> arguments;
        std::optional<QStringList> expected;
    } cases[] = {
        {{"--toggle-timer"}, QStringList{toggle}},
        {{"--recent-tasks", "--toggle-timer"}, QStringList{toggle, recent}},
        {{"--toggle-timer", "--toggle-timer"}, QStringList{toggle}},
        {{"--toggle-timer-add-note"}, QStringList{QStringLiteral("hitToggleTimerAndAddNoteHotKey")}},
        {{}, std::nullopt},
        {{"--toggle-timer", "--help"}, std::nullopt},
        {{"--toggle-timer", "--version"}, std::nullopt},
        {{"--toggle-timer", "--toggle"}, std::nullopt},
        {{"--toggle-timer", "-platform", "offscreen"}, std::nullopt},
        {{"--toggle-timer", "file.txt"}, std::nullopt},
        {{"-toggle-timer"}, std::nullopt},
        {{"--toggle-timer="}, std::nullopt},
        {{"--"}, std::nullopt},
        {{"--TOGGLE-TIMER"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"horavant"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string line;
        for (const char* a : c.arguments)
            line += std::string(" ") + a;
        EXPECT_EQ(CommandLineActions::plainActions(int(argv.size()), argv.data()), c.expected) << line;
    }
}

TEST(ActionsOnSessionBus, RunsTheBusTestsUnderDbusRunSession)
{
    EXPECT_TRUE(runUnderSessionBus(QStringLiteral("ActionsBus.DISABLED_*")));
}

TEST(ActionsBus, DISABLED_TheOptionsReachTheRunningApplication)
{
    ASSERT_TRUE(inBusChild());
    QString error;
    // (The front starts the program on such a line: FrontProcess cases.)
    for (Way way : {Way::QtBus, Way::Direct}) {
        EXPECT_EQ(forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey")}, &error, 5000, {}, way),
                  CommandLineActions::Forwarding::NotRunning)
            << nameOf(way);
        EXPECT_EQ(error, QStringLiteral("Horavant is not running.")) << nameOf(way);
    }

    ActionRegistry registry;
    QStringList ran;
    for (const QString& name : hotKeyActions())
        registry.add({name, name, QKeySequence(), [&ran, name] { ran << name; }});
    registry.add({QStringLiteral("closeMainWindow"), QString(), QKeySequence(),
                  [&ran] { ran << QStringLiteral("close"); }});
    ActionsAdaptor adaptor(registry, hotKeyActions());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(adaptor.registerOn(bus));
    ASSERT_TRUE(bus.registerService(kService));

    for (Way way : kWays) {
        ran.clear();
        EXPECT_EQ(forwardFromAnotherThread(
                      {QStringLiteral("hitToggleTimerHotKey"), QStringLiteral("hitShowRecentTasksHotKey")},
                      &error, 5000, {}, way),
                  kDelivered)
            << nameOf(way) << ": " << error.toStdString();
        EXPECT_TRUE(pumpUntil([&] { return ran.size() == 2; }, 5000)) << nameOf(way);
        EXPECT_EQ(ran, (QStringList{QStringLiteral("hitToggleTimerHotKey"),
                                    QStringLiteral("hitShowRecentTasksHotKey")}))
            << nameOf(way);

        // Only the five: a menu action or an unknown name is refused with InvalidArgs (the
        // front has no option for either).
        for (const QString& name : {QStringLiteral("closeMainWindow"), QStringLiteral("rm -rf")}) {
            if (way == Way::Front)
                break;
            EXPECT_EQ(forwardFromAnotherThread({name}, &error, 5000, {}, way),
                      CommandLineActions::Forwarding::Failed)
                << nameOf(way);
            EXPECT_TRUE(error.contains(QStringLiteral("There is no action")))
                << nameOf(way) << ": " << error.toStdString();
        }
        pumpUntil([] { return false; }, 100);
        EXPECT_EQ(ran.size(), 2) << nameOf(way);
    }

    // The live interface is the one shipped.
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hv-client"));
    const QDBusMessage reply =
        callAndWait(client, kService, ActionsAdaptor::kPath,
                    QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    QFile shipped(hvtest::resourcesDir() + QStringLiteral("/org.horavant.Horavant.Actions.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(membersOf(QString::fromUtf8(shipped.readAll()), ActionsAdaptor::kInterface),
              membersOf(reply.arguments().value(0).toString(), ActionsAdaptor::kInterface));
    QDBusConnection::disconnectFromBus(QStringLiteral("hv-client"));
    bus.unregisterService(kService);
    bus.unregisterObject(ActionsAdaptor::kPath);
}

// An application that does not answer in time (stopped, busy): the command says it failed,
// and the action, when it arrives after its caller gave up, is not run either.
TEST(ActionsOnSessionBus, AnActionNotAnsweredInTimeFailsAndIsNotRunLater)
{
    EXPECT_TRUE(runUnderSessionBus(
        QStringLiteral("ActionsBus.DISABLED_AnActionNotAnsweredInTimeFailsAndIsNotRunLater")));
}

TEST(ActionsBus, DISABLED_AnActionNotAnsweredInTimeFailsAndIsNotRunLater)
{
    ASSERT_TRUE(inBusChild());
    ActionRegistry registry;
    QStringList ran;
    for (const QString& name : hotKeyActions())
        registry.add({name, name, QKeySequence(), [&ran, name] { ran << name; }});
    ActionsAdaptor adaptor(registry, hotKeyActions());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(adaptor.registerOn(bus));
    ASSERT_TRUE(bus.registerService(kService));

    // The application does not turn its event loop while the caller waits (as when stopped).
    QString error;
    const auto stopped = [](const std::atomic<bool>& done) {
        while (!done.load())
            QThread::msleep(10);
    };
    for (Way way : kWays) {
        ran.clear();
        EXPECT_EQ(
            forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey")}, &error, 500, stopped, way),
            CommandLineActions::Forwarding::Failed)
            << nameOf(way);
        // The front waits the command's own three seconds.
        const QString seconds = way == Way::Front ? QStringLiteral("3") : QStringLiteral("0.5");
        EXPECT_EQ(error, QStringLiteral("Horavant runs but did not answer within %1 seconds.").arg(seconds))
            << nameOf(way);
        EXPECT_EQ(CommandLineActions::failureLine(error),
                  QStringLiteral(
                      "horavant: the action was not carried out: Horavant runs but did not answer within %1 "
                      "seconds.")
                      .arg(seconds));
        // It continues: the late action finds its caller gone and is dropped.
        pumpUntil([] { return false; }, 500);
        EXPECT_TRUE(ran.isEmpty()) << nameOf(way) << ": a failed command's action never runs later";

        // Answered in time, it runs.
        EXPECT_EQ(forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey")}, &error, 5000, {}, way),
                  kDelivered)
            << nameOf(way);
        EXPECT_TRUE(pumpUntil([&] { return ran.size() == 1; }, 5000)) << nameOf(way);
    }
    bus.unregisterService(kService);
    bus.unregisterObject(ActionsAdaptor::kPath);
}

// The narrow race of a hand-over: the application decides to run the action, and before its
// answer reaches the caller, the caller's patience ends. What the command reports is what the
// application did: the call's claim settles it.
TEST(ActionsOnSessionBus, TheCommandsStatusTellsWhetherTheActionRanWhenItsPatienceEndsAtTheDecision)
{
    EXPECT_TRUE(runUnderSessionBus(QStringLiteral(
        "ActionsBus.DISABLED_TheCommandsStatusTellsWhetherTheActionRanWhenItsPatienceEndsAtTheDecision")));
}

TEST(ActionsBus, DISABLED_TheCommandsStatusTellsWhetherTheActionRanWhenItsPatienceEndsAtTheDecision)
{
    ASSERT_TRUE(inBusChild());
    ActionRegistry registry;
    QStringList ran;
    for (const QString& name : hotKeyActions())
        registry.add({name, name, QKeySequence(), [&ran, name] { ran << name; }});
    ActionsAdaptor adaptor(registry, hotKeyActions());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(adaptor.registerOn(bus));
    ASSERT_TRUE(bus.registerService(kService));
    const auto clearHook = qScopeGuard([] { ActionsAdaptor::setDecidedHookForTesting({}); });

    QString error;
    for (Way way : {Way::QtBus, Way::Direct}) {
        SCOPED_TRACE(nameOf(way));
        // The application stands still right after it decided, past the caller's 0.5 s.
        ran.clear();
        ActionsAdaptor::setDecidedHookForTesting([] { QThread::msleep(1500); });
        const auto result = forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey")}, &error, 500, {}, way);
        ActionsAdaptor::setDecidedHookForTesting({});
        pumpUntil([] { return false; }, 500);
        EXPECT_EQ(result, kDelivered) << error.toStdString();
        EXPECT_EQ(ran, QStringList{QStringLiteral("hitToggleTimerHotKey")}) << "a command that reports success ran its action";

        // Stopped before it decided: the caller's claim wins, and nothing runs then or later.
        ran.clear();
        const auto stopped = [](const std::atomic<bool>& done) {
            while (!done.load())
                QThread::msleep(10);
        };
        EXPECT_EQ(forwardFromAnotherThread({QStringLiteral("hitToggleTimerHotKey")}, &error, 500, stopped, way),
                  CommandLineActions::Forwarding::Failed);
        pumpUntil([] { return false; }, 500);
        EXPECT_TRUE(ran.isEmpty());
    }
    bus.unregisterService(kService);
    bus.unregisterObject(ActionsAdaptor::kPath);
}
