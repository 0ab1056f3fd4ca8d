// The real program on a real X server: the test starts Debian's Xvfb, then runs its second
// half under dbus-run-session (a session bus of its own) with the xcb platform. That half
// starts the built `horavant` several times on a temporary XDG home:
//   1. the first start creates the store, shows the status item as its strip (no tray here)
//      and opens the panel under it; a real click on the strip closes the panel;
//   2. a second start while it runs asks it to show itself (the panel opens) and ends with 0;
//   3. SIGTERM saves and ends with 0, "HVDidQuit" set;
//   4. with a timer running in the store, a start finds the data, and is killed (SIGKILL);
//   5. the next start shows the crash-recovery alert, answered through the real window with
//      xdotool ("Add timing"): the timing is stopped and saved; a screenshot is kept in
//      test-artifacts/.
// Without an X server or without dbus-run-session the test fails and says why.
#include "app/launch/SingleInstance.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include "RealProgramSupport.h"

#include "support/XvfbSession.h" // Debian's Xvfb on a display it picks

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <utility>
#include "support/TestPaths.h"

using namespace RealProgram;

namespace {

const char* const kChildVariable = "HV_END_TO_END_CHILD";

// Puts a task with a timer running for 1 h 2 min 3 s into the store (the program is not
// running); its uuid.
QString addRunningTimer(const QString& home)
{
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    if (!coordinator.addStore(storePath(home), {}))
        return QString();
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    HVCDTask* task = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Write the report"), false, &context);
    HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(task, 0, &context);
    timing->setStartDate(Clock::shared().now().addingTimeInterval(-3723));
    return context.save() ? timing->uuid() : QString();
}

// The timing's end as the store has it (std::nullopt when it is not there).
std::optional<Date> storedEnd(const QString& home, const QString& uuid)
{
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    if (!coordinator.addStore(storePath(home), {}))
        return std::nullopt;
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    HVCDTiming* timing = HVCDTiming::getCoreDataTimingWithUUID(uuid, &context);
    return timing ? timing->endDate() : std::nullopt;
}

} // namespace

TEST(EndToEnd, TheRealProgramStartsQuitsFindsItsDataAndRecoversACrashedTimer)
{
    ASSERT_FALSE(qEnvironmentVariableIsSet(kChildVariable));
    XvfbSession server{QStringLiteral("640x480x24")};
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    ASSERT_FALSE(session.isEmpty()) << "dbus-run-session is not installed (bash scripts/setup.sh installs dbus)";
    for (const char* tool : {"xdotool"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (bash scripts/setup.sh installs it)";

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(session, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=EndToEnd.DISABLED_Child")});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    const bool finished = child.waitForFinished(240000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << "the program's run did not end in time:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

namespace {

// Runs `program` with `arguments` in `folder` without any display or platform choice;
// its exit code and what it wrote to standard error.
std::pair<int, QString> runWithoutDisplay(const QString& program, const QStringList& arguments,
                                          const QString& display, const QString& folder = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty())
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return {-1, QStringLiteral("did not end in time")};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromLocal8Bit(process.readAllStandardError())};
}

// A display number no X server listens on.
QString unusedDisplay()
{
    for (int n = 271; n < 400; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return QString();
}

} // namespace

TEST(EndToEnd, WithoutADisplayTheProgramAndMakeRunFailAtOnceWithOneLine)
{
    struct Case
    {
        const char* name;
        QString display;
        QString says;
    };
    const QString unused = unusedDisplay();
    ASSERT_FALSE(unused.isEmpty());
    for (const Case& c : {Case{"no DISPLAY", QString(), QStringLiteral("DISPLAY is empty")},
                          Case{"a DISPLAY nobody serves", unused, QStringLiteral("cannot be reached")}}) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const auto [code, err] = runWithoutDisplay(hvtest::programPath(), {}, c.display);
        EXPECT_EQ(code, 1) << err.toStdString();
        EXPECT_EQ(err.trimmed().count(QLatin1Char('\n')), 0) << "one line:\n" << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("Horavant needs a display"))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        EXPECT_LT(timer.elapsed(), 10000) << "at once";
    }

    // make run says so before it builds anything.
    const QString make = QStandardPaths::findExecutable(QStringLiteral("make"));
    ASSERT_FALSE(make.isEmpty()) << "make is not installed";
    const auto [code, err] = runWithoutDisplay(make, {QStringLiteral("--no-print-directory"), QStringLiteral("run")},
                                               QString(), hvtest::sourceDir());
    EXPECT_NE(code, 0);
    EXPECT_EQ(err.trimmed().count(QLatin1Char('\n')), 0) << "one line:\n" << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Horavant needs a display"))) << err.toStdString();
}

TEST(EndToEnd, DISABLED_Child)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kChildVariable)) << "run by the test above";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString h = home.path();
    const auto reportsOnFailure = sanitizerReportsOnFailure(h);

    // 1. The first start creates the store.
    qint64 firstPid = 0;
    {
        Program first(h);
        ASSERT_TRUE(first.started());
        firstPid = first.pid();
        ASSERT_TRUE(first.waitForOutput(QStringLiteral(": 0 tasks, 0 running timers"))) << first.output().toStdString();
        EXPECT_TRUE(QFile::exists(storePath(h)));
        EXPECT_FALSE(userDefaults(h).value(QStringLiteral("HVDidQuit")).toBool());
        EXPECT_EQ(userDefaults(h).value(QStringLiteral("HVShowTasks")).toInt(), 2);
        // This display has no tray: the status item shows as its strip, and the panel opens
        // under it on the first start.
        const QString strip = waitForWindow(firstPid, kStatusItemStrip, hvtest::kRealXPatienceMs);
        ASSERT_FALSE(strip.isEmpty()) << first.output().toStdString();
        EXPECT_FALSE(waitForWindow(firstPid, kPanel, hvtest::kRealXPatienceMs).isEmpty()) << "the panel opens on the first start";
        QStringList expected = visibleWindows(firstPid, kStatusItemStrip) + visibleWindows(firstPid, kPanel);
        QStringList shown = visibleWindows(firstPid);
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(artifactsDir() + QStringLiteral("/end-to-end-first-start.png"));

        // A click on the strip beside its clock closes the panel.
        const QRect stripFrame = windowFrame(strip);
        xClient(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(stripFrame.right() - 5),
                 QString::number(stripFrame.center().y()), QStringLiteral("click"), QStringLiteral("1")});
        QElapsedTimer closing;
        closing.start();
        while (!visibleWindows(firstPid, kPanel).isEmpty() && closing.elapsed() < hvtest::kRealXPatienceMs)
            QThread::msleep(100);
        EXPECT_TRUE(visibleWindows(firstPid, kPanel).isEmpty()) << "a click on the strip closes the open panel";

        // 2. A second start asks the first to show itself (its panel opens) and ends.
        {
            Program second(h);
            ASSERT_TRUE(second.started());
            EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
            EXPECT_TRUE(second.output().contains(QStringLiteral("runs already"))) << second.output().toStdString();
        }
        EXPECT_FALSE(waitForWindow(firstPid, kPanel, hvtest::kRealXPatienceMs).isEmpty()) << first.output().toStdString();

        // 3. SIGTERM: saved, ended with 0, a proper quit recorded.
        EXPECT_EQ(first.end(SIGTERM), 0) << first.output().toStdString();
        EXPECT_TRUE(userDefaults(h).value(QStringLiteral("HVDidQuit")).toBool());
    }

    // 4. A timer runs in the store; the next start finds it and is killed.
    const QString uuid = addRunningTimer(h);
    ASSERT_FALSE(uuid.isEmpty());
    {
        Program again(h);
        ASSERT_TRUE(again.started());
        ASSERT_TRUE(again.waitForOutput(QStringLiteral(": 1 tasks, 1 running timers"))) << again.output().toStdString();
        EXPECT_EQ(visibleWindows(again.pid()), visibleWindows(again.pid(), kStatusItemStrip))
            << "a proper quit before: no crash question";
        EXPECT_FALSE(userDefaults(h).value(QStringLiteral("HVDidQuit")).toBool()) << "cleared on disk at launch";
        EXPECT_EQ(again.end(SIGKILL), -1);
    }

    // 5. After the crash: the alert, answered through the real window.
    Program recovering(h);
    ASSERT_TRUE(recovering.started());
    const QString window = waitForWindow(recovering.pid(), QStringLiteral("^Horavant$"));
    ASSERT_FALSE(window.isEmpty()) << "no crash-recovery alert appeared:\n" << recovering.output().toStdString();
    settledFrame(window);
    const QString geometry = xClient(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                                QStringLiteral("--shell"), window});
    QMap<QString, int> g;
    for (const QString& line : geometry.split(QLatin1Char('\n')))
        g.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    const int x = g.value(QStringLiteral("X")), y = g.value(QStringLiteral("Y"));
    const int width = g.value(QStringLiteral("WIDTH")), height = g.value(QStringLiteral("HEIGHT"));
    EXPECT_GT(width, 200) << geometry.toStdString();
    EXPECT_GT(height, 80) << geometry.toStdString();
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    // Once the alert has drawn its background.
    const QImage shot = hvtest::grabScreenWhen(
        [&](const QImage& shown) { return shown.pixelColor(x + 4, y + height - 4).lightness() > 180; });
    const QString shotPath = artifactsDir() + QStringLiteral("/end-to-end-crash-recovery.png");
    EXPECT_TRUE(shot.save(shotPath));
    // The alert's own background inside its border, and the bare root outside it.
    const QColor inside = shot.pixelColor(x + 4, y + height - 4);
    EXPECT_GT(inside.lightness(), 180) << "alert background at " << x + 4 << "," << y + height - 4;

    int code = 0;
    xClient(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &code);
    xClient(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Return")},
            &code);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(recovering.waitForOutput(QStringLiteral(": 1 tasks, 0 running timers"), 30000))
        << "the answer \"Add timing\" did not stop the timer:\n"
        << recovering.output().toStdString();
    EXPECT_EQ(recovering.end(SIGTERM), 0) << recovering.output().toStdString();
    EXPECT_TRUE(userDefaults(h).value(QStringLiteral("HVDidQuit")).toBool());
    const std::optional<Date> end = storedEnd(h, uuid);
    ASSERT_TRUE(end.has_value()) << "the timing is in the store";
    EXPECT_LT(std::abs(Clock::shared().now().timeIntervalSinceDate(*end)), 120.0) << "stopped at the answer";
    EXPECT_EQ(recovering.sanitizerReports(), QString()) << "the sanitizers reported";
}
