// Takes the backups along when the backup folder changes. Every file of the former folder
// whose name is a backup's (BackupNames) goes to the same name in the new folder:
// renamed where both are on one file system; otherwise copied atomically, the copy read
// back and verified (same size, same id as the original), and only then the original
// deleted. A backup whose name is already taken in the new folder stays behind, and so
// does one that cannot be moved or verified (the reason is noted); files that are not
// backups are never touched. Runs on the calling thread (the backup controller's worker).
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

namespace BackupMove {

struct Result
{
    QStringList moved;
    // Name and reason of each backup left in the former folder.
    QList<QPair<QString, QString>> stayed;
};

Result moveHoravantBackupsFromFolder(const QString& from, const QString& to);

} // namespace BackupMove
