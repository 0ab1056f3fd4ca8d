// The backups of the running program on their worker: results and statuses, failures told
// at once when the user started the work and once a day from the tick, the fallback of a
// lost folder told once, the manual backup, and moves.
#include "BackupTestSupport.h"

#include "app/lifecycle/MaintenanceTick.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

namespace {

// Drives the controller as the program does: backupForce() starts the work, settle() waits for its
// result. Tests then look at the status text, the alerts that were raised and the files in the
// default folder.
class BackupControllerTest : public BackupFixture
{
public:
    QStringList backupFiles() const { return filesIn(AppPaths::defaultBackupFolder()); }
};

} // namespace

TEST_F(BackupControllerTest, TheWorkRunsOnAWorkerAndItsOutcomeIsTheStatus)
{
    int changes = 0;
    QObject::connect(&backups, &BackupController::stateChanged, [&changes] { ++changes; });
    backups.backupForce(false);
    // The controller is busy before backupForce() returns, and the status already says so. The
    // outcome can be read only after settle().
    EXPECT_TRUE(backups.isBusy());
    EXPECT_EQ(backups.statusText(), QStringLiteral("Backing up…"));
    settle();
    EXPECT_EQ(backups.statusText(), QStringLiteral("Backed up to “Horavant Backup 2017-03-05 (1488715200).xml”."));
    EXPECT_FALSE(backups.lastFailed());
    EXPECT_EQ(backupFiles().size(), 1);
    // At least one signal for the start and one for the end; the exact number is left open.
    EXPECT_GE(changes, 2);

    // A skipped backup is no failure: it changes the status text and raises no alert.
    backups.backupForce(false);
    settle();
    EXPECT_EQ(backups.statusText(), QStringLiteral("Today's backup is in the backup folder."));
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(BackupControllerTest, BackingUpUnchangedDataSaysSoAndKeepsEveryBackup)
{
    backups.backupForce(true, BackupController::Trigger::User);
    settle();
    ASSERT_EQ(backupFiles().size(), 1);
    for (int click = 0; click < 3; ++click) {
        // Ten seconds on, a copy would get a new name and raise the number of files.
        clock().advance(10);
        backups.backupForce(true, BackupController::Trigger::User);
        settle();
        EXPECT_EQ(backups.statusText(), QStringLiteral("Nothing has changed since the last backup"));
        EXPECT_FALSE(backups.lastFailed());
        EXPECT_EQ(backupFiles().size(), 1);
    }
    // The next day's tick finds the same data: nothing written, and the later ticks of that
    // day do not read the whole store again to learn it.
    clock().advance(24 * 3600);
    // The newest backup is now yesterday's, so the check by day lets the work start, and the data
    // must be read to find it unchanged.
    backups.backupForce(false);
    settle();
    EXPECT_EQ(backups.statusText(), QStringLiteral("Nothing has changed since the last backup"));
    EXPECT_EQ(backupFiles().size(), 1);
    clock().advance(MaintenanceTick::kInterval);
    backups.backupForce(false);
    // There is no settle() before this check: the call returns without starting any work, and the
    // status of the earlier look stays.
    EXPECT_FALSE(backups.isBusy()) << "no second look the same day";
    EXPECT_EQ(backups.statusText(), QStringLiteral("Nothing has changed since the last backup"));
    // "Back up now" still looks, and a change is backed up.
    timing(HVCDTask::getCoreDataTaskWithUUID(QStringLiteral("T1"), context()), appTestDate(2017, 3, 4, 11), appTestDate(2017, 3, 4, 12),
           QStringLiteral("G2"));
    // The worker reads the saved store, so the new timing must be saved before the backup starts.
    save();
    backups.backupForce(true, BackupController::Trigger::User);
    settle();
    EXPECT_TRUE(backups.statusText().startsWith(QStringLiteral("Backed up to"))) << backups.statusText().toStdString();
    EXPECT_EQ(backupFiles().size(), 2);
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(BackupControllerTest, TheTicksFailuresAreShownOnceADayTheUsersAtOnce)
{
    struct Step
    {
        const char* name;
        double advance;
        BackupController::Trigger trigger;
        // The running total of alerts, not those of this step.
        int alertsAfter;
    };
    // The second step leaves the total at 1, as the day's failure was already told. The user's own
    // attempt raises it to 2 although it falls on the same day, and the tick a day later raises it
    // to 3.
    const Step steps[] = {
        {"the tick's first failure of the day", 0, BackupController::Trigger::Tick, 1},
        {"the next tick the same day", MaintenanceTick::kInterval, BackupController::Trigger::Tick, 1},
        {"the user's backup now", 60, BackupController::Trigger::User, 2},
        {"the tick on the next day", 24 * 3600, BackupController::Trigger::Tick, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        clock().advance(s.advance);
        {
            // The failure must last until settle() is done, because the write happens on the
            // worker after backupForce() has returned.
            ScopedAtomicFileFailure failure(AtomicFile::Step::Write, 1, ENOSPC);
            backups.backupForce(true, s.trigger);
            settle();
        }
        // The status and the failed flag are set on every failure, even in the step that shows no
        // alert.
        EXPECT_TRUE(backups.lastFailed());
        EXPECT_TRUE(backups.statusText().startsWith(QStringLiteral("The backup could not be written: cannot write ")))
            << backups.statusText().toStdString();
        ASSERT_EQ(alerts.requests().size(), s.alertsAfter);
        EXPECT_EQ(alerts.lastRequest().message, QStringLiteral("The automatic backup could not be written."));
        EXPECT_TRUE(alerts.lastRequest().informativeText.contains(QDir::toNativeSeparators(AppPaths::defaultBackupFolder())));
    }
    EXPECT_TRUE(backupFiles().isEmpty());
    // A backup that works again clears the failure.
    backups.backupForce(true);
    settle();
    EXPECT_FALSE(backups.lastFailed());
    EXPECT_EQ(backupFiles().size(), 1);
}

TEST_F(BackupControllerTest, ALostFolderIsToldOnce)
{
    defaults().setString(dir() + QStringLiteral("/unplugged disk"), HVUserDefaults::kAutoBackupLocationData);
    backups.backupForce(false);
    settle();
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.lastRequest().message, QStringLiteral("The backup folder is no longer there."));
    EXPECT_TRUE(alerts.lastRequest().informativeText.contains(QStringLiteral("unplugged disk")));
    EXPECT_EQ(backupFiles().size(), 1) << "the backup went to the default folder";
    // The first backup has forgotten the lost folder, so this one finds no choice that could fail
    // and the count of alerts stays at 1.
    backups.backupForce(true);
    settle();
    EXPECT_EQ(alerts.requests().size(), 1);
}

TEST_F(BackupControllerTest, TheManualBackupWritesAProvenFileOrSaysWhyNot)
{
    const QString path = dir() + QStringLiteral("/my backup.xml");
    backups.backupEverything(path);
    settle();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isProvenV3(file.readAll()));
    EXPECT_FALSE(backups.lastFailed());

    // The manual backup doesn't create a missing folder, unlike the automatic one with its default
    // folder.
    backups.backupEverything(dir() + QStringLiteral("/no such folder/backup.xml"));
    settle();
    EXPECT_TRUE(backups.lastFailed());
    // A single alert in all, so the successful backup before raised none. Its message leaves out
    // the word automatic.
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.lastRequest().message, QStringLiteral("The backup could not be written."));
    EXPECT_TRUE(alerts.lastRequest().informativeText.contains(QStringLiteral("no such folder")));
}

TEST_F(BackupControllerTest, MovesTellWhatStayedBehind)
{
    const QString from = dir() + QStringLiteral("/from");
    const QString to = dir() + QStringLiteral("/to");
    QDir().mkpath(from);
    QDir().mkpath(to);
    // Empty files are enough, since the move goes by name and doesn't ask for proven content.
    for (const char* name : {"Horavant Backup 2017-03-01 (1488326400).xml", "Horavant Backup 2017-03-02 (1488412800).xml"})
        QFile(from + QLatin1Char('/') + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    // The backup of 2 March already stands in the target, so that one can't be moved without
    // overwriting a file.
    QFile(to + QStringLiteral("/Horavant Backup 2017-03-02 (1488412800).xml")).open(QIODevice::WriteOnly);
    backups.moveBackups(from, to);
    settle();
    // One file left behind makes the whole move count as failed, yet the backup of 1 March has
    // been moved. The status names the file that stayed and the reason.
    EXPECT_TRUE(backups.lastFailed());
    EXPECT_TRUE(backups.statusText().contains(QStringLiteral("Horavant Backup 2017-03-02 (1488412800).xml (a file of that name is already there)")))
        << backups.statusText().toStdString();
    EXPECT_TRUE(QFile::exists(to + QStringLiteral("/Horavant Backup 2017-03-01 (1488326400).xml")));
}
