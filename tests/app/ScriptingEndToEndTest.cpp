// The ways in from outside, on the real program: the test starts Xvfb and runs its second
// half under dbus-run-session with the built `horavant` on a temporary XDG home holding a
// user script and a stored hot key. A task is made over the scripting interface with gdbus;
// `horavant --toggle-timer-add-note` (a second start) hands its action to the running
// program and ends; the timer runs and the user script is called with the new timing's id;
// the stored hot key, pressed with xdotool, stops the timer again; while the program is
// stopped (SIGSTOP) the same command fails in one line and its action never runs. Without an
// X server or dbus-run-session the test fails and says why.
#include "BusTestSupport.h"

#include "support/XvfbSession.h" // Debian's Xvfb on a display it picks

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include "support/TestPaths.h"

namespace {

constexpr char kChild[] = "HV_SCRIPTING_END_TO_END_CHILD";

QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QString::fromLatin1(kChild));
    env.remove(QString::fromLatin1(kBusChildVariable));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return env;
}

// Runs a program to its end; its exit code (-1 when it did not end normally) and output.
int runToEnd(const QString& program, const QStringList& arguments, QString* output,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (!finished)
        process.kill();
    process.waitForFinished(5000);
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString gdbus(const QStringList& arguments)
{
    QString output;
    const int code = runToEnd(QStandardPaths::findExecutable(QStringLiteral("gdbus")),
                              QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                          QStringLiteral("org.horavant.Horavant"), QStringLiteral("--object-path"),
                                          QStringLiteral("/org/horavant/Horavant/Scripting")} +
                                  arguments,
                              &output);
    return code == 0 ? output : QStringLiteral("failed: ") + output;
}

QString property(const QString& name)
{
    return gdbus({QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                  QStringLiteral("org.horavant.Horavant.Scripting"), name});
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace

TEST(ScriptingEndToEnd, TheRealProgramAnswersScriptsCommandLineActionsHotKeysAndCallsTheUserScript)
{
    ASSERT_FALSE(qEnvironmentVariableIsSet(kChild));
    XvfbSession server{QStringLiteral("640x480x24")};
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    for (const char* tool : {"xdotool", "gdbus"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is not installed (bash scripts/setup.sh installs it)";
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    EXPECT_TRUE(runUnderSessionBus(QStringLiteral("ScriptingEndToEnd.DISABLED_Child"), env));
}

TEST(ScriptingEndToEnd, DISABLED_Child)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kChild)) << "run by the test above";
    ASSERT_TRUE(inBusChild());
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString home = temporary.path();
    const QString events = home + QStringLiteral("/events.log");
    const QString script = home + QStringLiteral("/data/Horavant/Scripts/horavant_user_script.scpt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(script).absolutePath()));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"$1 $2\" >> '%1'\n").arg(events).toUtf8());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0700), 0);
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/config/Horavant")));
    {
        QFile defaults(home + QStringLiteral("/config/Horavant/UserDefaults.json"));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(R"({"HVToggleTimerAndAddNoteHotKey": "Ctrl+Alt+N"})");
    }

    QProcess program;
    program.setProcessEnvironment(programEnvironment(home));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(hvtest::programPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString log;
    const auto output = [&] {
        program.waitForReadyRead(50);
        log += QString::fromLocal8Bit(program.readAll());
        return log;
    };
    ASSERT_TRUE(waitFor([&] { return output().contains(QStringLiteral("runs with the store")); }, 60000)) << output().toStdString();

    // A task over the scripting interface.
    EXPECT_EQ(gdbus({QStringLiteral("--method"), QStringLiteral("org.horavant.Horavant.Scripting.CreateTask"),
                     QStringLiteral("{'name': <'Write report'>}")}),
              QStringLiteral("(true,)"));
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("'uniqueID': <'([^']+)'>")).match(property(QStringLiteral("PreviousTask")));
    ASSERT_TRUE(id.hasMatch()) << property(QStringLiteral("PreviousTask")).toStdString();
    const QString uuid = id.captured(1);
    EXPECT_EQ(property(QStringLiteral("UserScriptFound")), QStringLiteral("(<true>,)"));

    // A second start with an action hands it over and ends.
    QString second;
    EXPECT_EQ(runToEnd(hvtest::programPath(), {QStringLiteral("--toggle-timer-add-note")}, &second,
                       programEnvironment(home)),
              0)
        << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("runs with the store"))) << second.toStdString();
    EXPECT_TRUE(waitFor([&] { return property(QStringLiteral("RunningTaskIDs")).contains(uuid); }))
        << property(QStringLiteral("RunningTaskIDs")).toStdString() << "\n" << output().toStdString();

    // The user script heard of the start.
    EXPECT_TRUE(waitFor([&] {
        QFile file(events);
        return file.open(QIODevice::ReadOnly) && file.readAll().startsWith("timerstartedfortiming ");
    })) << output().toStdString();

    // The stored hot key toggles the same task: its timer stops.
    QString xdotool;
    ASSERT_EQ(runToEnd(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                       {QStringLiteral("key"), QStringLiteral("ctrl+alt+n")}, &xdotool),
              0)
        << xdotool.toStdString();
    EXPECT_TRUE(waitFor([&] { return !property(QStringLiteral("RunningTaskIDs")).contains(uuid); }))
        << output().toStdString();

    // A stopped program takes no action: the command says so in one line and fails, and the
    // action is not carried out when the program goes on.
    // (A program that has ended has no process id: kill(0, ...) would stop this test's own
    // process group, the test runner with it.)
    const auto pid = pid_t(program.processId());
    ASSERT_GT(pid, 0) << "the program ended early\n" << output().toStdString();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    QString refused;
    const int refusedCode = runToEnd(hvtest::programPath(), {QStringLiteral("--toggle-timer-add-note")}, &refused,
                                     programEnvironment(home));
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_EQ(refusedCode, 1) << refused.toStdString();
    EXPECT_EQ(refused, QStringLiteral("horavant: the action was not carried out: Horavant runs but did not answer within "
                                      "3 seconds."));
    // The program takes its bus messages in order, and what one sets off runs before the
    // next: after two more round trips the refused call would have run.
    property(QStringLiteral("RunningTaskIDs"));
    property(QStringLiteral("RunningTaskIDs"));
    EXPECT_FALSE(property(QStringLiteral("RunningTaskIDs")).contains(uuid)) << "the refused action never runs";
    // Going again, it reaches the program.
    EXPECT_EQ(runToEnd(hvtest::programPath(), {QStringLiteral("--toggle-timer-add-note")}, &second,
                       programEnvironment(home)),
              0)
        << second.toStdString();
    EXPECT_TRUE(waitFor([&] { return property(QStringLiteral("RunningTaskIDs")).contains(uuid); }))
        << output().toStdString();
    // A desktop key binding's line: the command-line front hands it over by itself, and the
    // status item's task (the one task) stops.
    QString toggle;
    EXPECT_EQ(
        runToEnd(hvtest::programPath(), {QStringLiteral("--toggle-timer")}, &toggle, programEnvironment(home)), 0)
        << toggle.toStdString();
    EXPECT_TRUE(toggle.isEmpty()) << toggle.toStdString();
    EXPECT_TRUE(waitFor([&] { return !property(QStringLiteral("RunningTaskIDs")).contains(uuid); }))
        << output().toStdString();

    if (program.processId() > 0)
        ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
    // The task answered true is in the store the next start reads.
    EXPECT_EQ(taskNamesOnDisk(home + QStringLiteral("/data/Horavant/Group/Library/Application Support/Horavant2/"
                                                    "HoravantDB.sqlite")),
              QStringList{QStringLiteral("Write report")});
}
