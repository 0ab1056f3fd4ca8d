// Durable, atomic replacement of a whole file: after a successful write the file holds the
// new content and keeps it through a crash or a power loss; after a failure it is exactly
// as it was (same content, same inode) and the failure says why.
//
// How: the content goes into a temporary file created in the target's folder (an
// unpredictable hidden name, O_EXCL and O_NOFOLLOW, so nothing can be planted there);
// every write is checked; the file is synced (fsync) and closed, both checked; it is
// swapped with the target (renameat2 RENAME_EXCHANGE; a plain rename where the file system
// cannot swap, or when there is no target yet); the folder is synced, checked. Any failure
// removes the temporary file and puts the old target back. After a successful swap the old
// file, now under the temporary name, is removed; a crash in that moment can leave it as
// a hidden "<.name>.<random>.tmp" file beside the target, as can a crash while writing
// (removeStaleTemporaryFile removes such files for a caller that knows their folder).
//
// The new file gets the mode of the file it replaces, or 0600 (less what the umask takes)
// for a new file: content that may be personal is never made more readable. Owner,
// extended attributes and ACLs are not carried over. A symbolic link at the target path is
// followed: the link stays and its final target gets the new content.
//
// The one exception to "exactly as it was": on a file system that cannot swap files, a
// failed folder sync comes after the rename and cannot be undone; the error then has
// targetReplaced set (the new content is in place but may not survive a power loss). A
// folder sync the file system refuses as unsupported (EINVAL, some network and FUSE file
// systems) counts as done.
//
// Threads: one AtomicFile object is used by one thread at a time; different objects and
// writeFile() may run on any threads at once, also on the same target (the last rename
// wins; every reader sees one whole version).
//
// AtomicFileOptions is the plain data a write takes and stays with the class.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

struct AtomicFileOptions
{
    // Creates the missing folders above the target (mode 0700, less the umask), syncing
    // each parent that gains a folder. Without it a missing folder fails at Open.
    bool createFolders = false;
};

class AtomicFile
{
public:
    // The steps of a write, in order. An error names the step that failed.
    enum class Step { CreateFolder, Open, Write, SyncFile, Close, Rename, SyncFolder };

    struct Error
    {
        Step step = Step::Open;
        int errorNumber = 0; // the errno of the failed call
        QString path;        // what the call was on: the temporary file, a folder, the target
        QString target;      // the file being written, as the caller named it
        bool targetReplaced = false; // see the header comment; false on every other failure

        // "cannot write <target>: <errno text> (<step> <path>)", plus a note when
        // targetReplaced is set.
        QString toString() const;
    };

    using Options = AtomicFileOptions;

    // Replaces the content of `path` with `data`. Nothing when done, else what failed.
    static std::optional<Error> writeFile(const QString& path, QByteArrayView data, Options options = {});

    // The streaming form, for content made piece by piece: open(), write() any number of
    // times, then commit() or discard(). A failure is sticky: once a step failed, the
    // temporary file is gone and every later write() and commit() returns the same error.
    // open() may be called again (after a commit, a discard or a failure) to start over.
    // The destructor discards what was not committed.
    explicit AtomicFile(const QString& path, Options options = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    QString path() const { return m_target; }
    std::optional<Error> open();
    // Errors with Step::Write and EBADF when the file is not open.
    std::optional<Error> write(QByteArrayView data);
    // Writes `data` over bytes written before, from `offset` (a header filled in once the
    // rest is known). The range must lie within what was written: else it errors with
    // Step::Write and EINVAL (and the write is over, as after any failure). Counts as one
    // write(2) call for the failure injector.
    std::optional<Error> overwrite(qint64 offset, QByteArrayView data);
    // Errors with Step::SyncFile and EBADF when the file is not open.
    std::optional<Error> commit();
    // Removes the temporary file; the target stays as it was. Harmless when not open.
    void discard();
    bool isOpen() const { return m_fd >= 0; }
    // The error that ended the last write, if it failed.
    const std::optional<Error>& error() const { return m_error; }

    // Test hook. The next time any write reaches `step` (for Step::Write: the
    // `writeCall`-th write(2) call of one file, counting from 1; content is written in
    // calls of at most 1 MiB) that call fails with `errorNumber` instead of being made (a
    // close is still made, then reported as failed). It fires once. Process-wide; nullopt
    // clears it. ScopedAtomicFileFailure (platform/testing) installs one for a scope.
    struct InjectedFailure
    {
        Step step = Step::Open;
        int writeCall = 1;
        int errorNumber = 5; // EIO
    };
    static void injectFailureForTesting(std::optional<InjectedFailure> failure);
    // Whether an injected failure is still waiting to fire.
    static bool injectedFailurePending();

    // Temporary files left behind. A write's temporary file is named
    // ".<target's name, cut to 200>.<12 of a-z and 0-9>.tmp" and is locked (flock) from its
    // creation until it is renamed into place or removed; a process killed while writing
    // leaves it behind, unlocked.
    //
    // The target's name a temporary file of this class stands for, when `fileName` (a bare
    // name) is named as open() names them; else a null string.
    static QString targetOfTemporaryName(const QString& fileName);
    // Removes `path` when it is a stale temporary file of this class: so named, a regular
    // file (not a link), last changed before `changedBefore`, and not locked by a write
    // under way. True when it was removed; nothing else is ever removed.
    static bool removeStaleTemporaryFile(const QString& path, const QDateTime& changedBefore);

private:
    std::optional<Error> fail(Step step, int errorNumber, QString path);
    void removeTemporary();
    void releaseLock();

    QString m_target;       // as given
    Options m_options;
    QString m_finalPath;    // the file replaced: m_target made absolute, symbolic links followed
    QString m_folder;       // m_finalPath's folder
    QString m_tempPath;
    int m_fd = -1;
    int m_lockFd = -1;      // holds the temporary file's lock past m_fd's close, until the rename
    unsigned m_mode = 0600;
    bool m_targetExisted = false;
    int m_writeCalls = 0;
    qint64 m_written = 0;   // bytes written to the temporary file
    std::optional<Error> m_error;
};
