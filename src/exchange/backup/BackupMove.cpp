#include "exchange/backup/BackupMove.h"

#include "exchange/backup/BackupNames.h"
#include "exchange/backup/BackupProof.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace {

// Copies `source` into `target` through an AtomicFile, in pieces (a whole-store backup is
// never held in memory); the reason when it could not.
std::optional<QString> copyInPieces(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read it: %1").arg(in.errorString());
    AtomicFile out(target);
    if (const std::optional<AtomicFile::Error> failed = out.open())
        return failed->toString();
    QByteArray piece(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0)
            return QStringLiteral("cannot read it: %1").arg(in.errorString()); // `out` discards
        if (n == 0)
            break;
        if (const std::optional<AtomicFile::Error> failed = out.write(QByteArrayView(piece.constData(), n)))
            return failed->toString();
    }
    if (const std::optional<AtomicFile::Error> failed = out.commit())
        return failed->toString();
    return std::nullopt;
}

// Copies `source` to `target` (which must not exist), verifies the copy (the same size and
// the same id, both read back from disk), then deletes the source; the reason when the
// backup stays where it was.
std::optional<QString> copyAcross(const QString& source, const QString& target)
{
    const BackupProof::Reading original = BackupProof::read(source);
    if (!original.error.isEmpty())
        return QStringLiteral("it is not a readable data file, so a copy could not be verified (%1)")
            .arg(original.error);
    if (const std::optional<QString> failed = copyInPieces(source, target))
        return failed;
    const BackupProof::Reading copy = BackupProof::read(target);
    if (!copy.error.isEmpty() || copy.size != original.size || copy.computedId != original.computedId) {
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
