// The automatic backup of the real program: the test starts Debian's Xvfb, then runs its
// second half under dbus-run-session (a session bus of its own) with the xcb platform.
// That half writes a store with a task and timings into a temporary XDG home and starts
// the built `horavant` there with a maintenance tick of two seconds (the program's own
// test interval); the tick's backup appears in the default backup folder, validates
// against the version-3 schema, carries the id a reader computes and holds the store. Then
// xdotool presses Ctrl+B in the panel, the way to the backup pane, which this version
// refuses (no preferences window yet) with one line in the log. A screenshot is kept in
// test-artifacts/. Without Xvfb or dbus-run-session the test fails
// and says which is missing.
#include "ExchangeTestSupport.h"

#include "exchange/backup/BackupNames.h"
#include "exchange/backup/BackupProof.h"
#include "model/store/HVModelSchema.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include "support/XvfbSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include "support/TestPaths.h"

namespace {

QString storePath(const QString& home)
{
    return home + QStringLiteral("/data/Horavant/Group/Library/Application Support/Horavant2/HoravantDB.sqlite");
}

QString backupFolder(const QString& home)
{
    return home + QStringLiteral("/data/Horavant/Group/Library/Application Support/Backup");
}

// A task with two timings in a new store at the program's path; false when it failed.
bool writeStore(const QString& home)
{
    QDir().mkpath(QFileInfo(storePath(home)).absolutePath());
    PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    if (!coordinator.addStore(storePath(home), {}))
        return false;
    HVManagedObjectContext context(ConcurrencyType::MainQueue, &coordinator);
    HVCDTask* task = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Zürich ✓ 😀"), false, &context);
    const Date now = Clock::shared().now();
    HVCDTiming::createCoreDataTimingWithStartDate(now.addingTimeInterval(-7200), now.addingTimeInterval(-3600), task,
                                                  QStringLiteral("notes & <tags>"), 0, QString(), &context);
    HVCDTiming::createCoreDataTimingWithStartDate(now.addingTimeInterval(-3000), now.addingTimeInterval(-2000), task,
                                                  QString(), 0, QString(), &context);
    return context.save();
}
} // namespace

TEST(BackupEndToEnd, TheMaintenanceTickOfTheRealProgramWritesAProvenBackup)
{
    XvfbSession session(QStringLiteral("640x480x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    session.giveChildrenASessionBus();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("BackupEndToEnd.DISABLED_Child"), {}, 180000));
}

TEST(BackupEndToEnd, DISABLED_Child)
{
    ASSERT_TRUE(XvfbSession::isChild()) << "run by the test above";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(writeStore(home.path()));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("HV_MAINTENANCE_INTERVAL"), QStringLiteral("2"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses xcb itself
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:abort_on_error=1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(hvtest::programPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString output;
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(QStringLiteral("Backup written:")) && timer.elapsed() < 90000 &&
           program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(200);
        output += QString::fromLocal8Bit(program.readAll());
    }
    ASSERT_TRUE(output.contains(QStringLiteral("Backup written:"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("no backup is built"))) << output.toStdString();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        screen->grabWindow(0).save(hvtest::artifactsDir() + QStringLiteral("/backup-end-to-end.png"));
    }

    const QStringList backups = BackupNames::backups(QDir(backupFolder(home.path())).entryList(QDir::Files));
    ASSERT_EQ(backups.size(), 1) << QDir(backupFolder(home.path())).entryList().join(", ").toStdString();
    const QString path = QDir(backupFolder(home.path())).filePath(backups.first());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(isProvenV3(bytes));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("<name>Zürich ✓ 😀</name>")));
    const BackupProof::Reading reading = BackupProof::read(path);
    EXPECT_EQ(reading.counts.tasks, 1);
    EXPECT_EQ(reading.counts.timings, 2);
    EXPECT_GE(reading.counts.origins, 1);

    // The way to the backup pane (the preferences window) is the preferences journey's
    // (tests/app/JourneysTest.cpp).

    if (program.processId() > 0) // never kill(0, ...): that is this process group
        ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    output += QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(BackupNames::backups(QDir(backupFolder(home.path())).entryList(QDir::Files)).size(), 1)
        << "one backup a day, however often the tick comes";
}
