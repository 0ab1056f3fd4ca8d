// The built program against what it finds on its command line, in its settings file and in its
// backup folder, run as the user runs it (Xvfb, a session bus of its own, the real files of a
// temporary XDG home): a command line that starts the program starts it with its log; a
// settings file with one unreadable value, values of the wrong type and a megabyte where the
// backup folder belongs keeps every readable value, sets a copy aside and backs up into the
// default folder; what backups killed while writing left in the backup folder is removed at
// the start, and nothing else is. Without Xvfb or dbus-run-session the tests fail and say so.
#include "RealProgramSupport.h"

#include "app/delegate/AppVersion.h"

#include "support/XvfbSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>

#include "support/TestPaths.h"

using namespace RealProgram;

namespace {

QString settingsPath(const QString& home)
{
    return home + QStringLiteral("/config/Horavant/UserDefaults.json");
}

QString defaultBackupFolder(const QString& home)
{
    return home + QStringLiteral("/data/Horavant/Group/Library/Application Support/Backup");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The front run to its end with the program's home; its exit code and its output.
int runToEnd(const QString& home, const QStringList& arguments, QString* output)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(hvtest::programPath(), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool programOwnsTheBusName()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.horavant.Horavant"));
}

// How long the running program's main thread takes to answer a call on the session bus (its
// "Active" property); -1 when it does not answer within `timeoutMs`.
qint64 answerTime(int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.horavant.Horavant"), QStringLiteral("/org/horavant/Horavant"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.horavant.Horavant") << QStringLiteral("Active");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? timer.elapsed() : -1;
}

// Ends the program with SIGTERM (it saves and writes its settings); its exit code.
int quit(Program& program)
{
    return program.end(SIGTERM);
}

// The launch's report in the log.
const QString kLaunchReport = QStringLiteral(" running timers");

} // namespace

TEST(Reliability, ACommandLineStartsTheProgramWithItsLogOrIsRefused)
{
    XvfbSession session(QStringLiteral("800x600x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    session.giveChildrenASessionBus();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("Reliability.DISABLED_CommandLineChild"), {}, 180000));
}

TEST(Reliability, DISABLED_CommandLineChild)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "run by the test above";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString h = home.path();
    const auto reportsOnFailure = sanitizerReportsOnFailure(h);

    // An action followed by what is no option: refused in one line, nothing started.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--toggle-panel"), QString()},
                                         QStringList{QStringLiteral("--toggle-timer"), QStringLiteral("&&"),
                                                     QStringLiteral("notify-send")},
                                         QStringList{QStringLiteral("--toggle-panel"), QStringLiteral("--bogus")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QString output;
        EXPECT_EQ(runToEnd(h, arguments, &output), 2) << output.toStdString();
        EXPECT_EQ(output.trimmed().count(QLatin1Char('\n')), 0) << "one line:\n" << output.toStdString();
        EXPECT_TRUE(output.startsWith(QStringLiteral("horavant: "))) << output.toStdString();
        EXPECT_FALSE(programOwnsTheBusName());
        EXPECT_FALSE(QFile::exists(storePath(h))) << "nothing started";
    }

    // An action line the full parser reads ("--" ends the options) with no program running
    // starts the program, with its whole log: the launch's report, and the action run (on a
    // later start than the first, which opens the panel by itself).
    writeFile(settingsPath(h), QJsonDocument(QJsonObject{{QStringLiteral("HVVersion"), qint64(AppVersion::kBundleVersion)},
                                                         {QStringLiteral("HVShowTasks"), 2}})
                                   .toJson());
    ProgramOptions options;
    options.arguments = {QStringLiteral("--toggle-panel"), QStringLiteral("--")};
    Program program(h, options);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.waitForOutput(kLaunchReport)) << "the log of the run:\n" << program.output().toStdString();
    EXPECT_FALSE(waitForWindow(program.pid(), kPanel, 20000).isEmpty()) << program.output().toStdString();
    EXPECT_EQ(quit(program), 0) << program.output().toStdString();
    EXPECT_EQ(program.sanitizerReports(), QString());
}

TEST(Reliability, HostileSettingsAndWhatKilledBackupsLeftCostNothingElse)
{
    XvfbSession session(QStringLiteral("800x600x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    session.giveChildrenASessionBus();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("Reliability.DISABLED_SettingsChild"), {}, 240000));
}

TEST(Reliability, DISABLED_SettingsChild)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "run by the test above";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString h = home.path();
    const auto reportsOnFailure = sanitizerReportsOnFailure(h);

    // The settings of an earlier run, hand-edited: one value null, two switches of the wrong
    // type, a megabyte where the backup folder belongs, and the values that must survive.
    QJsonObject settings{
        {QStringLiteral("HVVersion"), qint64(AppVersion::kBundleVersion)},
        {QStringLiteral("HVShowTasks"), 3},
        {QStringLiteral("values.HVToggleMenuBarPanelHotKey"), QStringLiteral("Ctrl+Alt+P")},
        {QStringLiteral("HVMenuBarCustomDuration"), 2},
        {QStringLiteral("HVAutoBackupCount"), 8},
        {QStringLiteral("HVSelectedDataDisplay"), QJsonValue::Null},
        {QStringLiteral("HVAutoBackupEnabled"), QJsonArray{QStringLiteral("off")}},
        {QStringLiteral("HVTimingWhenSleeping"), QStringLiteral("no")},
        {QStringLiteral("HVAutoBackupLocationData"), QString(1 << 20, QLatin1Char('x'))},
    };
    const QByteArray original = QJsonDocument(settings).toJson();
    writeFile(settingsPath(h), original);

    // What backups killed while writing left in the backup folder, beside files that only
    // look like it and a backup.
    const QString backups = defaultBackupFolder(h);
    const QStringList stale{QStringLiteral(".Horavant Backup 2026-12-14 (1797200000).xml.abcdefghij12.tmp"),
                            QStringLiteral(".Horavant Backup 2026-12-15 (1797300000).xml.0123456789zz.tmp")};
    const QStringList kept{QStringLiteral("Horavant Backup 2026-12-13 (1797100000).xml"),
                           QStringLiteral(".notes.txt.abcdefghij12.tmp"),
                           QStringLiteral(".Horavant Backup 2026-12-15 (1797300000).xml.abcdefghij1.tmp"),
                           QStringLiteral("notes.txt")};
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString& name : stale + kept) {
        writeFile(QDir(backups).filePath(name), QByteArray(1 << 16, 'x'));
        QFile file(QDir(backups).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const auto listing = [&backups] {
        return QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };

    // 1. The start: every readable value counts, a copy of the file is set aside, what the
    //    killed backups left is gone (and nothing else), the bus is answered at once.
    {
        Program program(h);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.waitForOutput(kLaunchReport)) << program.output().toStdString();
        EXPECT_EQ(readFile(settingsPath(h) + QStringLiteral(".corrupt")), original) << "a copy for the user";
        ASSERT_TRUE(waitUntil([&] { return listing().filter(QStringLiteral(".xml.")).size() == 1; }))
            << listing().join(QStringLiteral(", ")).toStdString();
        QStringList expected = kept;
        expected.sort();
        EXPECT_EQ(listing(), expected);
        const qint64 answered = answerTime();
        EXPECT_GE(answered, 0) << "the program answers the bus";
        EXPECT_LT(answered, 2000);
        EXPECT_TRUE(visibleWindows(program.pid(), QStringLiteral("^Horavant$")).isEmpty()) << "no alert";
        EXPECT_EQ(quit(program), 0) << program.output().toStdString();
        const QString log = program.output();
        EXPECT_EQ(log.count(QStringLiteral("\"HVSelectedDataDisplay\" cannot be read")), 1) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("\"HVAutoBackupLocationData\" is not used")), 1) << log.toStdString();
        EXPECT_LT(log.size(), 1 << 18) << "the megabyte is not in the log";
    }
    const QJsonObject kept1 = userDefaults(h);
    EXPECT_EQ(kept1.value(QStringLiteral("values.HVToggleMenuBarPanelHotKey")).toString(), QStringLiteral("Ctrl+Alt+P"));
    EXPECT_EQ(kept1.value(QStringLiteral("HVMenuBarCustomDuration")).toInt(), 2);
    EXPECT_EQ(kept1.value(QStringLiteral("HVAutoBackupCount")).toInt(), 8);
    EXPECT_EQ(kept1.value(QStringLiteral("HVShowTasks")).toInt(), 3);
    EXPECT_FALSE(kept1.contains(QStringLiteral("HVSelectedDataDisplay")));

    // 2. The next run's backup (a tick of two seconds): backups are on (a list under the
    //    switch is not "off"), and the backup goes into the default folder in place of the
    //    megabyte, which is forgotten; the program answers the bus all along.
    {
        ProgramOptions options;
        options.environment.insert(QStringLiteral("HV_MAINTENANCE_INTERVAL"), QStringLiteral("2"));
        Program program(h, options);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.waitForOutput(QStringLiteral("Backup written:"), 90000)) << program.output().toStdString();
        const qint64 answered = answerTime();
        EXPECT_GE(answered, 0) << "the program answers the bus";
        EXPECT_LT(answered, 2000);
        screenshot(QStringLiteral("reliability-hostile-settings"));
        EXPECT_TRUE(visibleWindows(program.pid(), QStringLiteral("^Horavant$")).isEmpty()) << "no alert";
        // The backup left by an earlier run, and this one's.
        const QStringList written = listing().filter(QRegularExpression(QStringLiteral("^Horavant Backup .*\\.xml$")));
        EXPECT_EQ(written.size(), 2) << listing().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(quit(program), 0) << program.output().toStdString();
        EXPECT_EQ(program.output().count(QStringLiteral("\"HVAutoBackupEnabled\" is not used")), 1)
            << program.output().toStdString();
        EXPECT_EQ(program.sanitizerReports(), QString());
    }
    const QJsonObject kept2 = userDefaults(h);
    EXPECT_FALSE(kept2.contains(QStringLiteral("HVAutoBackupLocationData"))) << "the megabyte is forgotten";
    EXPECT_EQ(kept2.value(QStringLiteral("values.HVToggleMenuBarPanelHotKey")).toString(), QStringLiteral("Ctrl+Alt+P"));
    EXPECT_EQ(kept2.value(QStringLiteral("HVAutoBackupCount")).toInt(), 8);
}
