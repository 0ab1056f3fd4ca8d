// Backups on a real small file system: each scenario mounts a 256-KiB tmpfs of its own as
// the backup folder (the store stays outside it), fills it with backups until one no
// longer fits, fills it and remounts it read-only, and checks that every older backup
// survives each failure, that the reason names the folder, and that backups are written
// again once there is room; and it moves backups from another file system into it, by a
// verified copy. Permissions are no stand-in: the tests run as root.
//
// The CSV export's scenarios (CsvTmpfs) write the timings CSV into such a tmpfs: a file
// that no longer fits, and a full file system remounted read-only, fail with the reason and
// leave the file that was there as it was, with nothing left beside it.
//
// A child of BackupOnTmpfsTest and CsvExportOnTmpfsTest, started as `unshare -rm <this> --gtest_filter=...`
// (SmallTmpfs.h); it refuses to run in its parent's mount namespace.
#include "app/delegate/HVUserDefaults.h"
#include "exchange/backup/AutomaticBackup.h"
#include "exchange/backup/BackupMove.h"
#include "exchange/backup/BackupNames.h"
#include "exchange/backup/BackupProof.h"
#include "exchange/csv/TimingsCsvExport.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/records/HVDeviceUDID.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "platform/AppPaths.h"
#include "platform/Scheduler.h"
#include "platform/ScopedScheduler.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/ScopedClock.h"

#include "../../platform/helper/SmallTmpfs.h"

#include <QCryptographicHash>
#include <QMap>

#include <memory>

namespace {

using Outcome = AutomaticBackupResult::Outcome;

const Date kStart = Date::fromTimeIntervalSince1970(1488715200); // 5 March 2017 12:00 UTC

class BackupTmpfs : public SmallTmpfs
{
public:
    BackupTmpfs() : SmallTmpfs("256k"), m_scheduler(m_clock), m_scopedClock(m_clock), m_scopedScheduler(m_scheduler) {}

    void SetUp() override
    {
        SmallTmpfs::SetUp();
        AppPaths::setRootForTesting(base.filePath(QStringLiteral("home")));
        m_defaults = std::make_unique<UserDefaults>(base.filePath(QStringLiteral("defaults.json")));
        UserDefaults::setStandard(m_defaults.get());
        HVDeviceUDID::setOverrideForTesting(QStringLiteral("0123456789ab"));
        ASSERT_TRUE(store.addStore(base.filePath(QStringLiteral("store.sqlite"))));
        HVManagedObjectContext context(ConcurrencyType::MainQueue, &store);
        for (int t = 0; t < 4; ++t) {
            HVCDTask* task = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Task %1").arg(t), false, &context);
            for (int i = 0; i < 12; ++i) {
                const Date start = kStart.addingTimeInterval(-86400.0 * (i + 1) - 3600 * t);
                HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(1800), task,
                                                              QStringLiteral("note %1").arg(i), 0, QString(), &context);
            }
        }
        ASSERT_TRUE(context.save());
        ASSERT_TRUE(HVUserDefaults::setChosenAutoBackupLocation(root));
    }
    void TearDown() override
    {
        HVDeviceUDID::setOverrideForTesting(std::nullopt);
        UserDefaults::setStandard(nullptr);
        AppPaths::setRootForTesting(QString());
        SmallTmpfs::TearDown();
    }

    // A backup of data changed since the last one (a backup of unchanged data writes nothing).
    AutomaticBackupResult backup(qint64 count, double secondsLater)
    {
        HVManagedObjectContext context(ConcurrencyType::MainQueue, &store);
        HVCDTask* task = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Change %1").arg(secondsLater), false, &context);
        EXPECT_TRUE(task && context.save());
        return AutomaticBackup::backupForce(true, &store, kStart.addingTimeInterval(secondsLater), QTimeZone::utc(),
                                            count);
    }
    // Name -> content hash of every file of `folder`.
    QMap<QString, QByteArray> contents(const QString& folder) const
    {
        QMap<QString, QByteArray> result;
        for (const QString& name : listing(folder))
            result.insert(name, QCryptographicHash::hash(readFile(QDir(folder).filePath(name)), QCryptographicHash::Sha256));
        return result;
    }

    PersistentStoreCoordinator store{&HVModelSchema::model()};

private:
    ManualClock m_clock{kStart};
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;
    std::unique_ptr<UserDefaults> m_defaults;
};

} // namespace

TEST_F(BackupTmpfs, AFullAndThenReadOnlyFolderKeepsEveryOlderBackup)
{
    // Backups until one no longer fits.
    AutomaticBackupResult result;
    int written = 0;
    for (int i = 0; i < 40; ++i) {
        result = backup(32, i);
        if (result.outcome != Outcome::Written)
            break;
        ++written;
    }
    ASSERT_EQ(result.outcome, Outcome::Failed) << "the tmpfs never filled up";
    ASSERT_GE(written, 2);
    EXPECT_TRUE(result.error.contains(root)) << "the reason names the folder: " << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << result.error.toStdString();
    const QMap<QString, QByteArray> kept = contents(root);
    ASSERT_EQ(kept.size(), written) << "no partial or temporary file is left";

    // A lower count would rotate, but a backup that was not written deletes nothing.
    fill();
    result = backup(2, 100);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    QMap<QString, QByteArray> withFiller = kept;
    withFiller.insert(QStringLiteral("filler"), contents(root).value(QStringLiteral("filler")));
    EXPECT_EQ(contents(root), withFiller);

    remount(true);
    result = backup(2, 101);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.error.contains(root)) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QString::fromLocal8Bit(std::strerror(EROFS)))) << result.error.toStdString();
    EXPECT_EQ(contents(root), withFiller) << "every older backup survives";

    // Room again (the user removed the filler and the two oldest backups): the backup is
    // written, proven, and only then does the rotation delete.
    remount(false);
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(QFile::remove(QDir(root).filePath(kept.firstKey())));
    ASSERT_TRUE(QFile::remove(QDir(root).filePath(std::next(kept.begin()).key())));
    result = backup(2, 102);
    ASSERT_EQ(result.outcome, Outcome::Written) << result.error.toStdString();
    EXPECT_EQ(result.deleted.size(), written - 3);
    EXPECT_EQ(BackupNames::backups(listing()).size(), 2);
    EXPECT_TRUE(BackupProof::read(QDir(root).filePath(result.fileName)).holdsItsId());
}

TEST_F(BackupTmpfs, BackupsMoveAcrossFileSystemsByAVerifiedCopy)
{
    const QString from = base.filePath(QStringLiteral("former"));
    ASSERT_TRUE(QDir().mkpath(from));
    ASSERT_TRUE(HVUserDefaults::setChosenAutoBackupLocation(from));
    const AutomaticBackupResult first = backup(32, 0);
    const AutomaticBackupResult second = backup(32, 1);
    ASSERT_EQ(first.outcome, Outcome::Written);
    ASSERT_EQ(second.outcome, Outcome::Written);
    const QString notXml = QStringLiteral("Horavant Backup 2017-03-01 (1488326400).xml");
    QFile(QDir(from).filePath(notXml)).open(QIODevice::WriteOnly);
    QFile(QDir(from).filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    const QMap<QString, QByteArray> before = contents(from);

    const BackupMove::Result moved = BackupMove::moveHoravantBackupsFromFolder(from, root);
    EXPECT_EQ(moved.moved, (QStringList{first.fileName, second.fileName}));
    ASSERT_EQ(moved.stayed.size(), 1);
    EXPECT_EQ(moved.stayed.first().first, notXml);
    EXPECT_EQ(listing(from), (QStringList{notXml, QStringLiteral("notes.txt")}));
    EXPECT_EQ(contents(root).value(first.fileName), before.value(first.fileName));
    EXPECT_EQ(listing(), (QStringList{first.fileName, second.fileName}));

    // A copy that does not fit leaves the original and no partial file.
    const AutomaticBackupResult third = backup(32, 2);
    ASSERT_EQ(third.outcome, Outcome::Written);
    fill();
    const BackupMove::Result full = BackupMove::moveHoravantBackupsFromFolder(from, root);
    EXPECT_TRUE(full.moved.isEmpty());
    EXPECT_TRUE(listing(from).contains(third.fileName));
    EXPECT_FALSE(listing().contains(third.fileName));
    EXPECT_EQ(listing().size(), 3) << "the two moved backups and the filler, nothing partial";
}

HV_TMPFS_SCENARIO_MAIN()

namespace {

class CsvTmpfs : public SmallTmpfs
{
public:
    CsvTmpfs() : SmallTmpfs("64k") {}

    // `count` one-hour timings of one task, each with a note of 100 characters.
    static TimingsCsvRowList rows(int count)
    {
        TimingsCsvRowList list;
        for (int i = 0; i < count; ++i) {
            TimingsCsvRow row;
            row.taskNames = {QStringLiteral("Task"), QString(), QString()};
            row.start = kStart.addingTimeInterval(-3600.0 * (i + 2));
            row.end = row.start.addingTimeInterval(3600);
            row.roundedEnd = row.end;
            row.note = QString(100, u'n');
            list.items.push_back({row, {3600, 3600, 3600, false}});
        }
        return list;
    }
    static std::optional<AtomicFile::Error> write(const QString& path, const TimingsCsvRowList& list)
    {
        return TimingsCsvExport::writeFile(path, list, false, TimingsCsvOptions(),
                                           {QLocale(QStringLiteral("en_US")), QTimeZone("UTC")});
    }
};

TEST_F(CsvTmpfs, AFileThatDoesNotFitOrAReadOnlyFolderLeavesTheOldFile)
{
    const QString path = root + QStringLiteral("/export.csv");
    ASSERT_FALSE(write(path, rows(10)).has_value());
    const QByteArray written = readFile(path);
    ASSERT_TRUE(written.startsWith("Task Name,"));

    // About 150 bytes a row: 2,000 rows do not fit in 64 KiB.
    std::optional<AtomicFile::Error> error = write(path, rows(2000));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorNumber, ENOSPC) << error->toString().toStdString();
    EXPECT_TRUE(error->toString().contains(path));
    EXPECT_EQ(readFile(path), written);
    EXPECT_EQ(listing(), QStringList{QStringLiteral("export.csv")});

    fill();
    remount(true);
    error = write(path, rows(1));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errorNumber, EROFS) << error->toString().toStdString();
    EXPECT_EQ(readFile(path), written);
}

} // namespace
