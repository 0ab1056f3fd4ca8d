/*
 * Removes the temporary files that unfinished backup writes left in a folder and returns the names
 * of those removed.
 */
#include "exchange/backup/StaleBackupFiles.h"

#include "exchange/backup/BackupNames.h"
#include "platform/AtomicFile.h"

#include <QDir>

QStringList StaleBackupFiles::removeFrom(const QString& folder, const QDateTime& startedAt)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // Both tests must pass: the name is that of a temporary file, and the file it stood for
        // has a backup's name. Other files are left alone.
        const QString target = AtomicFile::targetOfTemporaryName(name);
        if (target.isNull() || !BackupNames::isBackupName(target))
            continue;
        if (AtomicFile::removeStaleTemporaryFile(dir.filePath(name), startedAt))
            removed.append(name);
    }
    return removed;
}
