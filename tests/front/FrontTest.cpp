// The command-line front: which lines it hands over itself and which it leaves to the program,
// where it finds the program (relative to itself, never through PATH or argv[0]), its exit
// codes and lines when the program is not there, and that it loads none of the program's
// libraries.
#include "front/ActionForwarding.h"
#include "front/ActionLine.h"
#include "front/ProgramPath.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Actions = std::optional<std::vector<std::string>>;

std::string lineOf(const std::vector<const char*>& arguments)
{
    std::string line = "horavant";
    for (const char* a : arguments)
        line += std::string(" ") + a;
    return line;
}

} // namespace

// Forward (the actions, options() order, each once) or leave to the program (nothing); and
// whether the program's full parser will find an action among other arguments.
TEST(FrontActionLine, ALineOfActionOptionsAloneIsForwardedEveryOtherLineGoesToTheProgram)
{
    const std::string toggle = "hitToggleTimerHotKey";
    const std::string recent = "hitShowRecentTasksHotKey";
    const struct
    {
        std::vector<const char*> arguments;
        Actions forwarded;
        bool namesAnAction;
    } cases[] = {
        {{"--toggle-timer"}, std::vector{toggle}, true},
        {{"--recent-tasks", "--toggle-timer"}, std::vector{toggle, recent}, true},
        {{"--toggle-timer", "--toggle-timer"}, std::vector{toggle}, true},
        {{"--toggle-timer-add-note"}, std::vector<std::string>{"hitToggleTimerAndAddNoteHotKey"}, true},
        {{"--add-note", "--toggle-panel"},
         std::vector<std::string>{"hitAddNoteHotKey", "hitToggleMenuBarPanelHotKey"},
         true},
        {{}, std::nullopt, false},
        {{"--help"}, std::nullopt, false},
        {{"--toggle-timer", "--help"}, std::nullopt, true},
        {{"--version", "--toggle-timer"}, std::nullopt, true},
        {{"--toggle-timer", "--toggle"}, std::nullopt, true},
        {{"--toggle-timer", "-platform", "offscreen"}, std::nullopt, true},
        {{"--toggle-timer", "file.txt"}, std::nullopt, true},
        {{"-toggle-timer"}, std::nullopt, false},
        {{"--toggle-timer="}, std::nullopt, false},
        {{"--toggle-timer=1"}, std::nullopt, false},
        {{"--"}, std::nullopt, false},
        {{""}, std::nullopt, false},
        {{"--TOGGLE-TIMER"}, std::nullopt, false},
        {{"--hitToggleTimerHotKey"}, std::nullopt, false},
        {{"toggle-timer"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"horavant"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(ActionLine::plainActions(int(argv.size()), argv.data()), c.forwarded)
            << lineOf(c.arguments);
        EXPECT_EQ(ActionLine::namesAnAction(int(argv.size()), argv.data()), c.namesAnAction)
            << lineOf(c.arguments);
    }
}

TEST(FrontProgramPath, TheProgramIsFoundRelativeToTheFrontsOwnFolder)
{
    const struct
    {
        const char* own;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"/usr/bin/horavant", "../libexec/horavant/horavant", "/usr/bin/../libexec/horavant/horavant"},
        {"/opt/with space/bin/horavant", "../libexec/horavant/horavant",
         "/opt/with space/bin/../libexec/horavant/horavant"},
        {"/horavant", "libexec/horavant", "/libexec/horavant"},
        {"/usr/bin/horavant", "/usr/lib/horavant/horavant", "/usr/lib/horavant/horavant"},
        // No own path (no /proc): nothing, never a guess from the working folder.
        {"", "../libexec/horavant/horavant", ""},
        {"horavant", "../libexec/horavant/horavant", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramPath::resolve(c.own, c.relative), c.expected) << c.own << " + " << c.relative;
}

TEST(FrontForwarding, TheTextsAreTheProgramsOwn)
{
    EXPECT_EQ(ActionForwarding::noAnswer(3000), "Horavant runs but did not answer within 3 seconds.");
    EXPECT_EQ(ActionForwarding::noAnswer(500), "Horavant runs but did not answer within 0.5 seconds.");
    EXPECT_EQ(ActionForwarding::noAnswer(2250), "Horavant runs but did not answer within 2.25 seconds.");
    EXPECT_EQ(ActionForwarding::failureLine("first\nsecond"),
              "horavant: the action was not carried out: first second");
    // No bus at the address: not running, said as such (the front then starts the program).
    const ActionForwarding::Outcome outcome =
        ActionForwarding::forward({"hitToggleTimerHotKey"}, 1000, "unix:path=/nonexistent/bus");
    EXPECT_EQ(outcome.result, ActionForwarding::Result::NotRunning);
    EXPECT_EQ(outcome.error, "There is no session bus.");
}

namespace {

// A copy of the built front in `root`/bin with a stand-in program at the place the front
// looks for it (../libexec/horavant/horavant) that writes its arguments, one a line, and
// whether it saw a session bus, into `root`/ran.txt, and ends with 7.
struct FrontInAFolder
{
    explicit FrontInAFolder(bool withProgram = true)
    {
        const QString root = folder.path();
        QDir().mkpath(root + QStringLiteral("/bin"));
        QDir().mkpath(root + QStringLiteral("/libexec/horavant"));
        front = root + QStringLiteral("/bin/horavant");
        program = root + QStringLiteral("/libexec/horavant/horavant");
        record = root + QStringLiteral("/ran.txt");
        ok = QFile::copy(hvtest::programPath(), front);
        if (withProgram)
            ok = ok && writeScript(program, record);
    }

    static bool writeScript(const QString& path, const QString& record)
    {
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(QStringLiteral("#!/bin/sh\n{ for a in \"$@\"; do echo \"arg:$a\"; done; "
                                    "echo \"bus:${DBUS_SESSION_BUS_ADDRESS:+set}\"; } > '%1'\nexit 7\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString ran() const
    {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    QString front;
    QString program;
    QString record;
    bool ok = false;
};

struct FrontRun
{
    int code = -1;
    QString err;
};

// Runs `command` with `arguments` in an environment without a display or session bus (unless
// `environment` sets one); an action line there must not reach a bus this machine runs.
FrontRun run(const QString& command, const QStringList& arguments, const QProcessEnvironment& extra = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.start(command, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

} // namespace

// Every line the front does not deliver itself becomes the program with the same arguments:
// lines for the full parser, and an action line when no program runs (no bus here, and a
// bus where nothing owns the name).
TEST(FrontProcess, EveryOtherLineBecomesTheProgramWithTheSameArguments)
{
    const QStringList lines[] = {
        {},
        {QStringLiteral("--help")},
        {QStringLiteral("--toggle-timer")},
        {QStringLiteral("--toggle-timer"), QStringLiteral("--recent-tasks")},
        {QStringLiteral("--toggle-timer"), QStringLiteral("-platform"), QStringLiteral("offscreen")},
        {QStringLiteral("a file with spaces.txt"), QStringLiteral("")},
    };
    FrontInAFolder installed;
    ASSERT_TRUE(installed.ok);
    for (const QStringList& arguments : lines) {
        QFile::remove(installed.record);
        const FrontRun result = run(installed.front, arguments);
        EXPECT_EQ(result.code, 7) << arguments.join(u' ').toStdString() << ": " << result.err.toStdString();
        QString expected;
        for (const QString& a : arguments)
            expected += QStringLiteral("arg:") + a + u'\n';
        expected += QStringLiteral("bus:set\n");
        EXPECT_EQ(installed.ran(), expected) << arguments.join(u' ').toStdString();
    }

    // A session bus where no program owns the name: the action line starts the program too.
    const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    ASSERT_FALSE(session.isEmpty())
        << "dbus-run-session is not installed (bash scripts/setup.sh installs dbus)";
    QFile::remove(installed.record);
    const FrontRun onABus =
        run(session, {QStringLiteral("--"), installed.front, QStringLiteral("--toggle-timer")});
    EXPECT_EQ(onABus.code, 7) << onABus.err.toStdString();
    EXPECT_EQ(installed.ran(), QStringLiteral("arg:--toggle-timer\nbus:set\n"));
}

// The program is the one beside the front's real file: not one beside a link to it, nor one
// on PATH or named by argv[0].
TEST(FrontProcess, TheProgramIsTheOneBesideTheFrontsRealFile)
{
    FrontInAFolder installed;
    ASSERT_TRUE(installed.ok);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(elsewhere.path() + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(elsewhere.path() + QStringLiteral("/libexec/horavant")));
    const QString planted = elsewhere.path() + QStringLiteral("/planted.txt");
    ASSERT_TRUE(FrontInAFolder::writeScript(elsewhere.path() + QStringLiteral("/libexec/horavant/horavant"),
                                            planted));
    ASSERT_TRUE(
        FrontInAFolder::writeScript(elsewhere.path() + QStringLiteral("/bin/horavant-program"), planted));
    const QString link = elsewhere.path() + QStringLiteral("/bin/horavant");
    ASSERT_TRUE(QFile::link(installed.front, link));

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), elsewhere.path() + QStringLiteral("/bin:/usr/bin:/bin"));
    const FrontRun result = run(link, {QStringLiteral("--help")}, env);
    EXPECT_EQ(result.code, 7) << result.err.toStdString();
    EXPECT_EQ(installed.ran(), QStringLiteral("arg:--help\nbus:set\n"));
    EXPECT_FALSE(QFile::exists(planted)) << "the program beside the link ran";
}

// Without the program beside it, the front says so in one line and fails (127 as a shell
// does for a missing command, 126 for one it may not run).
TEST(FrontProcess, WithoutTheProgramTheFrontSaysSoAndFails)
{
    const struct
    {
        const char* name;
        QFile::Permissions permissions; // of the program; none: there is no program
        int code;
        const char* reason;
    } cases[] = {
        {"missing", {}, 127, "No such file or directory"},
        {"not executable", QFile::ReadOwner | QFile::WriteOwner, 126, "Permission denied"},
    };
    for (const auto& c : cases) {
        FrontInAFolder installed(c.permissions != QFile::Permissions());
        ASSERT_TRUE(installed.ok) << c.name;
        if (c.permissions != QFile::Permissions()) {
            ASSERT_TRUE(QFile::setPermissions(installed.program, c.permissions)) << c.name;
        }
        for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--toggle-timer")}}) {
            const FrontRun result = run(installed.front, arguments);
            EXPECT_EQ(result.code, c.code) << c.name;
            const QString expected = QStringLiteral("horavant: could not start the program %1: %2")
                                         .arg(QFileInfo(installed.front).absolutePath() +
                                                  QStringLiteral("/../libexec/horavant/horavant"),
                                              QString::fromLatin1(c.reason));
            EXPECT_EQ(result.err, expected) << c.name;
            EXPECT_FALSE(QFile::exists(installed.record)) << c.name;
        }
    }
}

// The front loads the C library and libdbus (linked in where its static library is there),
// the C++ runtime, and the sanitizers' runtimes in such a build: none of the program's
// libraries, whose loading is what a quick key binding must not wait for.
TEST(FrontProcess, TheFrontLinksNoneOfTheProgramsLibraries)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf is not installed";
    QProcess process;
    process.start(readelf, {QStringLiteral("-d"), hvtest::programPath()});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString dynamic = QString::fromLocal8Bit(process.readAllStandardOutput());
    QStringList needed;
    for (const QString& line : dynamic.split(u'\n'))
        if (line.contains(QStringLiteral("(NEEDED)")))
            needed << line.section(u'[', 1).section(u']', 0, 0);
    ASSERT_FALSE(needed.isEmpty()) << dynamic.toStdString();
    const QStringList allowed = {
        QStringLiteral("libc.so"),      QStringLiteral("ld-linux"),    QStringLiteral("libdbus-1.so"),
        QStringLiteral("libstdc++.so"), QStringLiteral("libgcc_s.so"), QStringLiteral("libm.so"),
        QStringLiteral("libasan.so"),   QStringLiteral("libubsan.so"), QStringLiteral("libtsan.so")};
    for (const QString& library : needed)
        EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(),
                                [&](const QString& a) { return library.startsWith(a); }))
            << library.toStdString() << " is not one the front may load";
}
