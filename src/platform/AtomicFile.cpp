#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Step = AtomicFile::Step;

constexpr qsizetype kMaxWriteCall = 1 << 20;
constexpr int kMaxSymlinks = 40;

std::mutex g_injectionMutex;
std::optional<AtomicFile::InjectedFailure> g_injection; // guarded by g_injectionMutex

// The errno the failure injector gives this call, or 0 when the call is to be made.
int injected(Step step, int writeCall = 0)
{
    std::lock_guard lock(g_injectionMutex);
    if (!g_injection || g_injection->step != step || (step == Step::Write && g_injection->writeCall != writeCall))
        return 0;
    const int e = g_injection->errorNumber;
    g_injection.reset();
    return e;
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString parentOf(const QString& absolutePath) { return QFileInfo(absolutePath).absolutePath(); }

QString errorText(int errorNumber)
{
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(errorNumber, buffer, sizeof buffer));
}

int syncDescriptor(int fd)
{
    int r;
    do
        r = ::fsync(fd);
    while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

// 0, or the errno of the failed open or sync. A file system that cannot sync folders at
// all (EINVAL) has nothing more to do.
int syncFolder(const QString& folder)
{
    if (const int e = injected(Step::SyncFolder))
        return e;
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int e = syncDescriptor(fd);
    ::close(fd);
    return e == EINVAL ? 0 : e;
}

// Makes the missing folders down to `folder`, syncing each parent that gains one.
// 0, or the errno and the folder it concerns.
int makeFolders(const QString& folder, QString* failedPath)
{
    QStringList missing;
    for (QString f = folder;;) {
        struct stat st;
        if (::stat(encoded(f).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *failedPath = f;
                return ENOTDIR;
            }
            break;
        }
        if (errno != ENOENT) {
            *failedPath = f;
            return errno;
        }
        missing.prepend(f);
        const QString parent = parentOf(f);
        if (parent == f)
            break;
        f = parent;
    }
    for (const QString& f : missing) {
        *failedPath = f;
        if (const int e = injected(Step::CreateFolder))
            return e;
        if (::mkdir(encoded(f).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (const int e = syncFolder(parentOf(f)))
            return e;
    }
    return 0;
}

// The file a write to `absolutePath` replaces: symbolic links at the last component are
// followed (as far as a dangling link's target). 0, or ELOOP.
int followLinks(const QString& absolutePath, QString* result)
{
    QFileInfo info(absolutePath);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == kMaxSymlinks)
            return ELOOP;
        info.setFile(info.symLinkTarget());
    }
    *result = info.absoluteFilePath();
    return 0;
}

// The random part of a temporary file's name: kRandomLength of these.
constexpr char kRandomDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 12;
// A target's name is cut to this many UTF-16 units in its temporary file's name.
constexpr qsizetype kNameInTemporary = 200;

QString randomPart()
{
    QString s;
    quint64 bits = QRandomGenerator::system()->generate64();
    for (int i = 0; i < kRandomLength; ++i, bits /= 36)
        s.append(QLatin1Char(kRandomDigits[bits % 36]));
    return s;
}

const char* stepText(Step step)
{
    switch (step) {
    case Step::CreateFolder: return "creating the folder";
    case Step::Open: return "creating the temporary file";
    case Step::Write: return "writing";
    case Step::SyncFile: return "syncing to disk";
    case Step::Close: return "closing";
    case Step::Rename: return "renaming into place";
    case Step::SyncFolder: return "syncing the folder";
    }
    return "";
}
} // namespace

QString AtomicFile::Error::toString() const
{
    QString s = QStringLiteral("cannot write %1: %2 (%3 %4)")
                    .arg(target, errorText(errorNumber), QLatin1String(stepText(step)), path);
    if (targetReplaced)
        s += QStringLiteral("; the new content is in place but may not survive a power loss");
    return s;
}

std::optional<AtomicFile::Error> AtomicFile::writeFile(const QString& path, QByteArrayView data, Options options)
{
    AtomicFile file(path, options);
    if (auto error = file.open())
        return error;
    if (auto error = file.write(data))
        return error;
    return file.commit();
}

AtomicFile::AtomicFile(const QString& path, Options options) : m_target(path), m_options(options) {}

AtomicFile::~AtomicFile() { discard(); }

std::optional<AtomicFile::Error> AtomicFile::fail(Step step, int errorNumber, QString path)
{
    removeTemporary(); // `path` is a copy: it may be the temporary path this clears
    m_error = Error{step, errorNumber, path, m_target, false};
    return m_error;
}

void AtomicFile::removeTemporary()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(encoded(m_tempPath).constData());
        m_tempPath.clear();
    }
    releaseLock();
}

void AtomicFile::releaseLock()
{
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void AtomicFile::discard()
{
    removeTemporary();
}

std::optional<AtomicFile::Error> AtomicFile::open()
{
    removeTemporary();
    m_error.reset();
    m_writeCalls = 0;
    m_written = 0;
    m_targetExisted = false;
    m_mode = 0600;

    if (m_target.isEmpty())
        return fail(Step::Open, ENOENT, m_target);
    const QString absolute = QFileInfo(m_target).absoluteFilePath();
    if (m_options.createFolders) {
        QString failedFolder;
        if (const int e = makeFolders(parentOf(absolute), &failedFolder))
            return fail(Step::CreateFolder, e, failedFolder);
    }
    if (const int e = followLinks(absolute, &m_finalPath))
        return fail(Step::Open, e, absolute);
    m_folder = parentOf(m_finalPath);

    struct stat st;
    if (::stat(encoded(m_finalPath).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(Step::Open, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, m_finalPath);
        m_targetExisted = true;
        m_mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(Step::Open, errno, m_finalPath);
    }

    // ".<name>.<random>.tmp", the name cut so that the whole stays within NAME_MAX.
    const QString name = QFileInfo(m_finalPath).fileName().left(kNameInTemporary);
    for (int attempt = 0;; ++attempt) {
        const QString temp = m_folder + QStringLiteral("/.") + name + QLatin1Char('.') + randomPart() + QStringLiteral(".tmp");
        if (const int e = injected(Step::Open))
            return fail(Step::Open, e, temp);
        const int fd = ::open(encoded(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_fd = fd;
            m_tempPath = temp;
            // Held (through a second descriptor, which outlives the checked close before the
            // rename) until the file is renamed or removed: a sweep of stale temporary files
            // leaves a locked one alone. A file system without locks writes without one.
            // (A sweep holds it for a moment while it looks: then wait for it.)
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno == EWOULDBLOCK && ::flock(fd, LOCK_EX) == 0))
                m_lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            break;
        }
        if (errno != EEXIST || attempt == 100)
            return fail(Step::Open, errno, temp);
    }
    if (m_targetExisted && ::fchmod(m_fd, m_mode) != 0)
        return fail(Step::Open, errno, m_tempPath);
    return std::nullopt;
}

std::optional<AtomicFile::Error> AtomicFile::write(QByteArrayView data)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return Error{Step::Write, EBADF, m_target, m_target, false};
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const qsizetype chunk = std::min(left, kMaxWriteCall);
        if (const int e = injected(Step::Write, ++m_writeCalls))
            return fail(Step::Write, e, m_tempPath);
        const ssize_t n = ::write(m_fd, p, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(Step::Write, errno, m_tempPath);
        }
        if (n == 0) // not for a regular file; never loop on it
            return fail(Step::Write, EIO, m_tempPath);
        p += n;
        left -= n;
        m_written += n;
    }
    return std::nullopt;
}

std::optional<AtomicFile::Error> AtomicFile::overwrite(qint64 offset, QByteArrayView data)
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return Error{Step::Write, EBADF, m_target, m_target, false};
    if (offset < 0 || data.size() > kMaxWriteCall || offset + data.size() > m_written)
        return fail(Step::Write, EINVAL, m_tempPath);
    if (const int e = injected(Step::Write, ++m_writeCalls))
        return fail(Step::Write, e, m_tempPath);
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(m_fd, p, size_t(left), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(Step::Write, errno, m_tempPath);
        }
        if (n == 0)
            return fail(Step::Write, EIO, m_tempPath);
        p += n;
        left -= n;
        offset += n;
    }
    return std::nullopt;
}

std::optional<AtomicFile::Error> AtomicFile::commit()
{
    if (m_error)
        return m_error;
    if (m_fd < 0)
        return Error{Step::SyncFile, EBADF, m_target, m_target, false};

    int e = injected(Step::SyncFile);
    if (e || (e = syncDescriptor(m_fd)))
        return fail(Step::SyncFile, e, m_tempPath);

    e = injected(Step::Close);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (e || (closed != 0 && (e = errno)))
        return fail(Step::Close, e, m_tempPath);

    const QByteArray temp = encoded(m_tempPath), target = encoded(m_finalPath);
    bool swapped = false;
    if ((e = injected(Step::Rename)))
        return fail(Step::Rename, e, m_tempPath);
    if (m_targetExisted) {
        if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0)
            swapped = true;
        else if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT)
            return fail(Step::Rename, errno, m_tempPath);
    }
    if (!swapped && ::rename(temp.constData(), target.constData()) != 0)
        return fail(Step::Rename, errno, m_tempPath);
    if (!swapped)
        m_tempPath.clear(); // now the target's name

    if ((e = syncFolder(m_folder))) {
        // Undo the rename so that the target is as it was.
        bool restored = false;
        if (swapped) {
            restored = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0;
            // The temporary name holds the new content if restored, else the old one; the
            // target then keeps the newer content.
        } else if (!m_targetExisted) {
            restored = ::unlink(target.constData()) == 0;
        }
        fail(Step::SyncFolder, e, m_folder);
        m_error->targetReplaced = !restored;
        return m_error;
    }
    // The old file, now under the temporary name.
    if (swapped && ::unlink(temp.constData()) != 0 && errno != ENOENT)
        qWarning("AtomicFile: cannot remove the old content of %s at %s (%s)", qPrintable(m_target),
                 qPrintable(m_tempPath), qPrintable(errorText(errno)));
    m_tempPath.clear();
    releaseLock();
    return std::nullopt;
}

QString AtomicFile::targetOfTemporaryName(const QString& fileName)
{
    // "." + target (cut) + "." + random + ".tmp"
    const QLatin1String suffix(".tmp");
    const qsizetype fixed = 1 + 1 + kRandomLength + suffix.size();
    if (fileName.size() <= fixed || !fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(suffix))
        return QString();
    const qsizetype randomStart = fileName.size() - suffix.size() - kRandomLength;
    if (fileName.at(randomStart - 1) != QLatin1Char('.'))
        return QString();
    for (qsizetype i = randomStart; i < randomStart + kRandomLength; ++i) {
        const QChar c = fileName.at(i);
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return QString();
    }
    const QString target = fileName.mid(1, randomStart - 2);
    if (target.isEmpty() || target.size() > kNameInTemporary)
        return QString();
    return target;
}

bool AtomicFile::removeStaleTemporaryFile(const QString& path, const QDateTime& changedBefore)
{
    if (targetOfTemporaryName(QFileInfo(path).fileName()).isNull())
        return false;
    const QByteArray name = encoded(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, QTimeZone::utc()) <
                     changedBefore;
    // A write under way holds its lock; where the file system has no locks, the age decides.
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        stale = false;
    // Still the file looked at (not one that took its name meanwhile).
    struct stat named;
    if (stale && (::lstat(name.constData(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino))
        stale = false;
    const bool removed = stale && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

void AtomicFile::injectFailureForTesting(std::optional<InjectedFailure> failure)
{
    std::lock_guard lock(g_injectionMutex);
    g_injection = failure;
}

bool AtomicFile::injectedFailurePending()
{
    std::lock_guard lock(g_injectionMutex);
    return g_injection.has_value();
}
