// The login launcher: its decision from what the bus says, the program's path beside it,
// and whole runs on a private session bus against a stand-in of the running application
// (served from a thread of its own, as another process would answer).
#include "launcher/LoginLauncher.h"
#include "platform/BusNames.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <future>

#include <gtest/gtest.h>

namespace {

TEST(LauncherDecisionTest, StartsOnlyWhenNothingRunsAndActivatesARunningInactiveApplication)
{
    struct Case
    {
        bool owned, active;
        LauncherAction expected;
    };
    const Case cases[] = {
        {false, false, LauncherAction::StartProgram},
        {false, true, LauncherAction::StartProgram}, // an answer without an owner counts for nothing
        {true, false, LauncherAction::Activate},
        {true, true, LauncherAction::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LauncherDecision::decide(c.owned, c.active), c.expected) << c.owned << " " << c.active;
}

TEST(LauncherDecisionTest, TheProgramIsFoundFromTheLaunchersOwnFolder)
{
    struct Case
    {
        const char* launcher;
        const char* relative;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/horavant/bin/horavant-launcher", "horavant", "/opt/horavant/bin/horavant"},
        {"/opt/horavant/libexec/horavant-launcher", "../bin/horavant", "/opt/horavant/bin/horavant"},
        {"/opt/with space/horavant-launcher", "horavant", "/opt/with space/horavant"},
        {"/opt/horavant/bin/horavant-launcher", "/usr/bin/horavant", "/usr/bin/horavant"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LauncherDecision::programPath(QString::fromUtf8(c.launcher), QString::fromUtf8(c.relative)),
                  QString::fromUtf8(c.expected))
            << c.launcher;
}

TEST(LoginLauncherTest, WithoutASessionBusTheProgramIsStarted)
{
    QStringList started;
    LoginLauncher launcher(QDBusConnection(QStringLiteral("no such bus")), QStringLiteral("/opt/h/horavant"),
                           [&](const QString& program) {
                               started << program;
                               return true;
                           });
    EXPECT_EQ(launcher.run(), 0);
    EXPECT_EQ(started, QStringList{QStringLiteral("/opt/h/horavant")});
}

TEST(LoginLauncherTest, AProgramThatCannotBeStartedEndsTheLauncherWithAFailure)
{
    LoginLauncher launcher(QDBusConnection(QStringLiteral("no such bus")), QStringLiteral("/nonexistent/horavant"),
                           [](const QString& program) { return QProcess::startDetached(program, {}); });
    EXPECT_EQ(launcher.run(), 1);
}

// ---- On a private session bus ------------------------------------------------------------------

constexpr char kChildVariable[] = "HV_LAUNCHER_BUS_CHILD";

// The running application as the bus shows it: the Active property and Activate.
class FakeApplication : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Horavant")
    Q_PROPERTY(bool Active READ active)
public:
    bool active() const { return isActive.load(); }
    std::atomic<bool> isActive{false};
    std::atomic<int> activations{0};

public slots:
    void Activate() { ++activations; }
};

// Serves a FakeApplication on this thread; the launcher runs on another (its calls block).
class ServedApplication
{
public:
    explicit ServedApplication(bool active)
    {
        app.isActive = active;
        QDBusConnection bus = QDBusConnection::sessionBus();
        EXPECT_TRUE(bus.registerObject(BusNames::kPath, &app,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        EXPECT_TRUE(bus.registerService(BusNames::kService));
    }
    ~ServedApplication()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(BusNames::kService);
        bus.unregisterObject(BusNames::kPath);
    }
    FakeApplication app;
};

// Runs `work` on a thread of its own while this thread's event loop answers the bus.
template <typename Work>
auto onOtherThread(Work work)
{
    auto future = std::async(std::launch::async, work);
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return future.get();
}

::testing::AssertionResult runChild(const QString& filter)
{
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (session.isEmpty())
        return ::testing::AssertionFailure() << "dbus-run-session is not installed (scripts/setup.sh installs dbus)";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(session, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForFinished(120000))
        return ::testing::AssertionFailure() << "the bus child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() != 0 || !output.contains(QStringLiteral("[  PASSED  ]")))
        return ::testing::AssertionFailure() << output.toStdString();
    return ::testing::AssertionSuccess();
}

TEST(LoginLauncherBusTest, DISABLED_Child)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kChildVariable));
    QStringList started;
    auto launcherOn = [&](QDBusConnection bus) {
        return LoginLauncher(bus, QStringLiteral("/opt/h/horavant"), [&](const QString& program) {
            started << program;
            return true;
        });
    };
    // The launcher's connection is not the one that serves the application.
    QDBusConnection launcherBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("launcher"));
    ASSERT_TRUE(launcherBus.isConnected());

    auto run = [&] { return onOtherThread([&] { return launcherOn(launcherBus).run(); }); };
    // Nothing runs: the program is started.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(started.size(), 1);
    {
        // Runs but is not the active application: asked to show itself, nothing started.
        ServedApplication served(false);
        EXPECT_EQ(onOtherThread([&] { return launcherOn(launcherBus).decideFromBus(); }), LauncherAction::Activate);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(served.app.activations.load(), 1);
        // Active: nothing at all.
        served.app.isActive = true;
        EXPECT_EQ(onOtherThread([&] { return launcherOn(launcherBus).decideFromBus(); }), LauncherAction::Nothing);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(served.app.activations.load(), 1);
    }
    EXPECT_EQ(started.size(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("launcher"));
}

TEST(LoginLauncherBusTest, StartsActivatesOrLeavesAloneAsTheBusSays)
{
    EXPECT_TRUE(runChild(QStringLiteral("LoginLauncherBusTest.DISABLED_Child")));
}

} // namespace

#include "LoginLauncherTest.moc"
