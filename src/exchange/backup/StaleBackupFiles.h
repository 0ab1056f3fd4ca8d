// What backups killed while writing left in the backup folder: their hidden temporary files
// (AtomicFile's ".<backup's name>.<random>.tmp", up to a whole store's size each), which
// nothing else would ever remove. The next automatic backup and the start remove them.
//
// Only files named exactly as a backup's temporary file are touched (AtomicFile names them;
// the name inside must be a backup's, BackupNames), and of those only the ones no write
// holds (AtomicFile locks its temporary file until it is in place) and none changed since
// `startedAt`. The backup controller runs it on its queue, so it never runs beside a backup
// or a move of this program. Any thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace StaleBackupFiles {

// The names of the files removed from `folder`.
QStringList removeFrom(const QString& folder, const QDateTime& startedAt = QDateTime::currentDateTimeUtc());

} // namespace StaleBackupFiles
