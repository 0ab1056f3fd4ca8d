// The login launcher: its decision from what the bus says, the program's path beside it,
// and whole runs on a private session bus against a stand-in of the running application
// (served from a thread of its own, as another process would answer).
#include "launcher/DBusLauncherBus.h"
#include "launcher/DetachedStart.h"
#include "launcher/LoginLauncher.h"
#include "platform/BusNames.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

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
        EXPECT_EQ(LauncherDecision::programPath(c.launcher, c.relative), c.expected) << c.launcher;
}

TEST(LoginLauncherTest, WithoutASessionBusTheProgramIsStarted)
{
    std::vector<std::string> started;
    DBusLauncherBus bus("unix:path=/nonexistent/bus");
    EXPECT_FALSE(bus.isConnected());
    LoginLauncher launcher(bus, "/opt/h/horavant", [&](const std::string& program) {
        started.push_back(program);
        return true;
    });
    EXPECT_EQ(launcher.run(), 0);
    EXPECT_EQ(started, std::vector<std::string>{"/opt/h/horavant"});
}

// The start itself: a program that runs is started detached (the launcher waits for nobody);
// a missing or unrunnable file is a failure the launcher reports with its exit code.
TEST(LoginLauncherTest, TheProgramStartsDetachedOrTheLauncherFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString script = dir.filePath(QStringLiteral("program"));
    {
        // Runs until the test says go (at most 20 s), then leaves its mark: a start that
        // waited for the program would come back only after it gave up, with no mark made.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nfor i in $(seq 400); do\n  if [ -e '%1' ]; then touch '%2'; exit 0; fi\n"
                                  "  sleep 0.05\ndone\n")
                       .arg(go, marker)
                       .toUtf8());
    }
    const QString notExecutable = dir.filePath(QStringLiteral("plain"));
    {
        QFile file(notExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));

    EXPECT_TRUE(DetachedStart::start(script.toStdString()));
    {
        QFile file(go);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker)) << "the start waited for the program";

    DBusLauncherBus bus("unix:path=/nonexistent/bus");
    for (const QString& program : {dir.filePath(QStringLiteral("missing")), notExecutable}) {
        EXPECT_FALSE(DetachedStart::start(program.toStdString())) << program.toStdString();
        LoginLauncher launcher(bus, program.toStdString(), &DetachedStart::start);
        EXPECT_EQ(launcher.run(), 1) << program.toStdString();
    }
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
    std::vector<std::string> started;
    // The launcher's connection is its own, not the one that serves the application.
    DBusLauncherBus bus;
    ASSERT_TRUE(bus.isConnected());
    auto launcher = [&] {
        return LoginLauncher(bus, "/opt/h/horavant", [&](const std::string& program) {
            started.push_back(program);
            return true;
        });
    };
    auto run = [&] { return onOtherThread([&] { return launcher().run(); }); };
    auto decide = [&] { return onOtherThread([&] { return launcher().decideFromBus(); }); };
    // Nothing runs: the program is started.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(started.size(), 1u);
    {
        // Runs but is not the active application: asked to show itself, nothing started.
        ServedApplication served(false);
        EXPECT_EQ(decide(), LauncherAction::Activate);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(served.app.activations.load(), 1);
        // Active: nothing at all.
        served.app.isActive = true;
        EXPECT_EQ(decide(), LauncherAction::Nothing);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(served.app.activations.load(), 1);
    }
    EXPECT_EQ(started.size(), 1u);
}

TEST(LoginLauncherBusTest, StartsActivatesOrLeavesAloneAsTheBusSays)
{
    EXPECT_TRUE(runChild(QStringLiteral("LoginLauncherBusTest.DISABLED_Child")));
}

} // namespace

#include "LoginLauncherTest.moc"
