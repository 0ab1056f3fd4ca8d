#include "exchange/backup/BackupMove.h"

#include "app/XmlDataFile.h"
#include "exchange/backup/BackupNames.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace {

QByteArray readAll(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        *error = file.errorString();
    return bytes;
}

// Copies `source` to `target` (which must not exist), verifies the copy, then deletes the
// source; the reason when the backup stays where it was.
std::optional<QString> copyAcross(const QString& source, const QString& target)
{
    QString error;
    const QByteArray original = readAll(source, &error);
    if (!error.isEmpty())
        return QStringLiteral("cannot read it: %1").arg(error);
    const QString originalId = XmlDataFile::integrityId(original);
    if (originalId.isEmpty())
        return QStringLiteral("it is not a readable data file, so a copy could not be verified");
    if (const std::optional<AtomicFile::Error> failed = AtomicFile::writeFile(target, original))
        return failed->toString();
    const QByteArray copy = readAll(target, &error);
    if (!error.isEmpty() || copy.size() != original.size() || XmlDataFile::integrityId(copy) != originalId) {
        QFile::remove(target);
        return QStringLiteral("the copy could not be verified");
    }
    if (!QFile::remove(source))
        return QStringLiteral("it was copied, but the original cannot be deleted");
    return std::nullopt;
}

// A rename that never replaces a file that appeared meanwhile (a plain rename after a last
// look where the file system cannot promise that); errno tells why it failed.
bool rename(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    if (QFile::exists(target)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace

BackupMove::Result BackupMove::moveHoravantBackupsFromFolder(const QString& from, const QString& to)
{
    Result result;
    const QDir source(from);
    const QDir target(to);
    for (const QString& name :
         BackupNames::backups(source.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))) {
        const QString sourcePath = source.filePath(name);
        const QString targetPath = target.filePath(name);
        if (QFile::exists(targetPath)) {
            result.stayed.append({name, QStringLiteral("a file of that name is already there")});
            continue;
        }
        if (rename(sourcePath, targetPath)) {
            result.moved.append(name);
            continue;
        }
        const int error = errno;
        if (error != EXDEV) {
            result.stayed.append({name, QString::fromLocal8Bit(std::strerror(error))});
            continue;
        }
        if (const std::optional<QString> failure = copyAcross(sourcePath, targetPath))
            result.stayed.append({name, *failure});
        else
            result.moved.append(name);
    }
    return result;
}
