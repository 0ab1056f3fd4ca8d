/*
 * Makes one automatic backup and sums up what happened in an AutomaticBackupResult. The folder is
 * cleared of leftovers and listed first, and that single listing then serves the check for today,
 * the search for the newest backup and the rotation. Each early return leaves before the rotation,
 * so older backups are deleted only after a new one with different data has been written.
 */
#include "exchange/backup/AutomaticBackup.h"

#include "exchange/backup/BackupNames.h"
#include "exchange/backup/BackupProof.h"
#include "exchange/backup/DataFileBackup.h"
#include "exchange/backup/StaleBackupFiles.h"

#include <QDir>
#include <QFile>

AutomaticBackupResult AutomaticBackup::backupForce(bool force, PersistentStoreCoordinator* coordinator, Date now,
                                                   const QTimeZone& zone, qint64 count)
{
    AutomaticBackupResult result;
    HVUserDefaults::FolderFallback fallback;
    result.folder = HVUserDefaults::getAutoBackupLocation(&fallback);
    if (!fallback.lostFolder.isEmpty() || !fallback.defaultFolder.isEmpty())
        result.fallback = fallback;
    result.staleRemoved = StaleBackupFiles::removeFrom(result.folder);
    const QDir folder(result.folder);
    QStringList backups =
        BackupNames::backups(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
    if (!force && BackupNames::backupOfDayExists(backups, BackupNames::dateText(now, zone))) {
        result.outcome = AutomaticBackupResult::Outcome::SkippedToday;
        return result;
    }
    result.fileName = BackupNames::fileName(now, zone);
    // The id of the newest backup, read (and proven) before the new one may replace it.
    const QString newest = BackupNames::newest(backups);
    QString newestId;
    if (!newest.isEmpty()) {
        const BackupProof::Reading reading = BackupProof::read(folder.filePath(newest));
        // A newest backup that fails this check leaves newestId empty, so the comparison further
        // down cannot match and the new file is kept.
        if (reading.holdsItsId() && reading.rootName == QLatin1String("dataV3"))
            newestId = reading.storedId;
    }
    const DataFileBackup::Result written = DataFileBackup::backupToXML(coordinator, folder.filePath(result.fileName));
    result.counts = written.counts;
    // The outcome is not set here: it is still Failed, the default of the struct.
    if (written.error) {
        result.error = *written.error;
        result.readFailed = written.readFailed;
        return result;
    }
    if (!newestId.isEmpty() && written.id == newestId) {
        // The same data as the newest backup: that one stays the backup of it.
        if (newest != result.fileName)
            QFile::remove(folder.filePath(result.fileName));
        result.outcome = AutomaticBackupResult::Outcome::Unchanged;
        result.fileName = newest;
        return result;
    }
    result.outcome = AutomaticBackupResult::Outcome::Written;
    // BackupNames::rotation adds one for the new file itself. With 5 names listed, this one among
    // them, and a count of 5, removing it gives 4 + 1 - 5 = 0 deletions; left in, it would cost
    // one backup.
    backups.removeAll(result.fileName); // replaced by the new one
    for (const QString& name : BackupNames::rotation(backups, count, result.fileName)) {
        if (QFile::remove(folder.filePath(name)))
            result.deleted.append(name);
        else
            result.notDeleted.append(name);
    }
    return result;
}
