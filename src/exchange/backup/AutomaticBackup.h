// The automatic backup: at most one a day unless forced, the oldest beyond the kept count
// deleted, but only once the new one is written and proven.
//
//   1. The backup folder (HVUserDefaults::getAutoBackupLocation: the chosen one, else the
//      default folder; a chosen one that is gone falls back and says so once). What backups
//      killed while writing left there is removed first (StaleBackupFiles).
//   2. The folder's backups (BackupNames), listed before anything is written (a folder
//      that cannot be listed holds none).
//   3. Unforced, with a backup of today's date there: nothing is written, nothing deleted.
//   4. The whole store is written and proven (DataFileBackup). A failed or unproven write
//      deletes nothing.
//   5. A backup of the same data as the newest backup (the same integrity id, that backup
//      read back and proven) is removed again and deletes nothing: Unchanged, named after
//      that newest backup. Clicking "Back up now" again and again therefore never fills the
//      folder with copies of one state.
//   6. Rotation: the oldest backups beyond `count` (the new one counts as one; a listed
//      backup the new one replaced is not counted twice) are deleted, each day's last
//      backup only after every other (BackupNames::rotation); a deletion that fails is
//      noted and the rotation goes on.
// Runs on the calling thread (the backup controller's worker).
#pragma once

#include "app/delegate/HVUserDefaults.h"
#include "exchange/xml/XmlDataWriter.h"
#include "platform/Date.h"

#include <QStringList>
#include <QTimeZone>

#include <optional>

class PersistentStoreCoordinator;

struct AutomaticBackupResult
{
    enum class Outcome { Written, SkippedToday, Unchanged, Failed };
    Outcome outcome = Outcome::Failed;
    QString folder;
    // Written: the new backup; Unchanged: the newest backup, which holds the same data.
    QString fileName;
    QString error; // Failed: why
    bool readFailed = false;
    XmlDataCounts counts;
    QStringList deleted;
    QStringList notDeleted;
    QStringList staleRemoved; // temporary files of killed backups
    std::optional<HVUserDefaults::FolderFallback> fallback;
};

namespace AutomaticBackup {

AutomaticBackupResult backupForce(bool force, PersistentStoreCoordinator* coordinator, Date now,
                                  const QTimeZone& zone, qint64 count);

} // namespace AutomaticBackup
