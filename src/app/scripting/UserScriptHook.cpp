/*
 * Starts the user's script for a timer command, limits how long it may run and reports its
 * failures. The file is checked once when the hook is made and again before each start. Every
 * started run is a Run in m_runs, which its process's signals and its timeout share until finish()
 * takes it out, frees it and emits runFinished. Failure texts gather in m_unshownFailures, and a
 * scheduled call turns whatever has gathered into one modal alert. The destructor ends the
 * remaining runs without reporting them.
 */
#include "app/scripting/UserScriptHook.h"

#include "platform/Alerts.h"
#include "platform/AppPaths.h"
#include "platform/Scheduler.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

const QString kTimeoutKey = QStringLiteral("userScriptTimeout");
const QString kAlertKey = QStringLiteral("userScriptAlert");

// A folder through which someone else could replace what it holds: one of another user
// (root aside), or one that the group or others may write. `holdsTheFile`: the folder the
// file lies in, which must be the user's own and writable by no one else, sticky or not;
// a folder above may be root's, and may be writable by others when it is sticky.
bool folderIsUnsafe(const QString& folder, bool holdsTheFile)
{
    struct stat info = {};
    // A folder that cannot be examined counts against the file.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return true;
    const uid_t user = ::geteuid();
    if (info.st_uid != user && (holdsTheFile || info.st_uid != 0))
        return true;
    const bool othersMayWrite = info.st_mode & (S_IWGRP | S_IWOTH);
    // Take /tmp, owned by root with mode 1777: it passes as a folder further up, because its
    // sticky bit is set, but fails as the folder that holds the file, already by its owner unless
    // the user is root.
    return othersMayWrite && (holdsTheFile || !(info.st_mode & S_ISVTX));
}

// The first unsafe folder from the one holding `file` up to the root; empty when none is.
QString unsafeFolderAbove(const QString& file)
{
    QString folder = QFileInfo(file).absolutePath();
    // Only the first round asks for the stricter rule. For /home/u/scripts/x the order is
    // /home/u/scripts (strict), /home/u, /home and /.
    for (bool holdsTheFile = true;; holdsTheFile = false) {
        if (folderIsUnsafe(folder, holdsTheFile))
            return folder;
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent, which ends the walk.
        if (parent == folder)
            return {};
        folder = parent;
    }
}

} // namespace

// One started process and what is needed to report it. The hook owns both the Run and its process;
// finish() or the destructor frees them. `timedOut` is set before the kill so that the end is not
// told as a crash, and `done` lets only the first call of finish() count.
struct UserScriptHook::Run
{
    QProcess* process = nullptr;
    QStringList arguments;
    QByteArray errorOutput;
    bool timedOut = false;
    bool done = false;
};

UserScriptHook::Check UserScriptHook::check(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    // stat() follows links, so the type, owner and mode tested below are those of the file a link
    // leads to. The first test that fails decides the answer, so a file with several faults is
    // reported with one.
    if (::stat(native.constData(), &info) != 0) {
        struct stat link = {};
        // A link whose target is gone is something other than a missing file.
        return ::lstat(native.constData(), &link) == 0 ? Check::NotRegularFile : Check::Missing;
    }
    if (!S_ISREG(info.st_mode))
        return Check::NotRegularFile;
    if (info.st_uid != ::geteuid())
        return Check::NotOwnedByUser;
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return Check::WritableByOthers;
    // access() alone is not enough: at least one execute bit must also be set in the mode.
    if (::access(native.constData(), X_OK) != 0 || !(info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return Check::NotExecutable;
    if (!unsafeFolder(path).isEmpty())
        return Check::FolderNotSafe;
    return Check::Usable;
}

QString UserScriptHook::unsafeFolder(const QString& path)
{
    // The way as written (each link on it lies in a folder of this way) and, for a link,
    // the way to the file it leads to.
    const QString written = unsafeFolderAbove(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!written.isEmpty())
        return written;
    // Links are resolved here. For a link to /opt/tools/x, the folder /opt/tools must then meet
    // the strict rule as well, and /opt and / the looser one. The path is empty when nothing
    // exists there; check() has already answered for that case before it calls this method.
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? QString() : unsafeFolderAbove(target);
}

QString UserScriptHook::describe(Check check, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (check) {
    case Check::Usable:
        return tr("The user script %1 can be run.").arg(shown);
    case Check::Missing:
        return tr("There is no user script at %1.").arg(shown);
    case Check::NotRegularFile:
        return tr("The user script %1 is not run: it is not a regular file.").arg(shown);
    case Check::NotExecutable:
        return tr("The user script %1 is not run: it is not executable.").arg(shown);
    case Check::NotOwnedByUser:
        return tr("The user script %1 is not run: it belongs to another user.").arg(shown);
    case Check::WritableByOthers:
        return tr("The user script %1 is not run: other users may change it (remove the group's and "
                  "others' write permission).")
            .arg(shown);
    // Both texts go into one arg() call, so a "%2" that happens to be part of the script's path is
    // not taken for the second placeholder.
    case Check::FolderNotSafe:
        return tr("The user script %1 is not run: other users could replace it through the folder %2 (it must "
                  "belong to you, or to root above the script's own folder, and only you may write it).")
            .arg(shown, QDir::toNativeSeparators(unsafeFolder(path)));
    }
    return {};
}

QString UserScriptHook::defaultScriptPath()
{
    return QDir(AppPaths::scriptsFolder()).filePath(kScriptFileName);
}

UserScriptHook::UserScriptHook(const QString& path, QObject* parent) : QObject(parent), m_path(path)
{
    const Check result = check(m_path);
    m_found = result == Check::Usable;
    // A missing script is the normal case for users who have none, so it is not logged.
    if (result != Check::Usable && result != Check::Missing)
        logRefusalOnce(result);
}

UserScriptHook::~UserScriptHook()
{
    // Drops an alert still waiting to be shown, whose callback would use this object.
    Scheduler::shared().cancelAll(this);
    for (Run* run : std::as_const(m_runs)) {
        Scheduler::shared().cancelAll(run);
        // Disconnected before the kill, so that the end of the process does not reach finish()
        // while the runs are being freed here.
        run->process->disconnect(this);
        if (run->process->state() != QProcess::NotRunning) {
            run->process->kill();
            run->process->waitForFinished(1000);
        }
        delete run->process;
        delete run;
    }
}

void UserScriptHook::logRefusalOnce(Check check)
{
    // Counted per reason: a script refused first for its owner and later for its mode is logged
    // twice, once for each.
    if (m_loggedRefusals.contains(check))
        return;
    m_loggedRefusals.append(check);
    qWarning().noquote() << describe(check, m_path);
}

void UserScriptHook::executeScriptForCommand(const QString& command, const QString& param)
{
    if (!m_found)
        return;
    const Check now = check(m_path);
    if (now != Check::Usable) {
        // Gone since the start: nothing is run and nothing shown; any other refusal is logged.
        if (now != Check::Missing)
            logRefusalOnce(now);
        return;
    }

    // The process has no parent; m_runs keeps track of the run from here on.
    auto* run = new Run;
    run->arguments = {command.toLower(), param};
    run->process = new QProcess;
    m_runs.append(run);
    QProcess* process = run->process;
    process->setProgram(m_path);
    process->setArguments(run->arguments);
    process->setWorkingDirectory(QFileInfo(m_path).absolutePath());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());

    connect(process, &QProcess::readyReadStandardError, this, [run] {
        const QByteArray chunk = run->process->readAllStandardError();
        // At most 65536 bytes are kept. With 65000 held, a chunk of 1000 bytes adds its first 536;
        // the rest is read and dropped.
        const qint64 room = kMaxErrorOutput - run->errorOutput.size();
        if (room > 0)
            run->errorOutput.append(chunk.left(room));
    });
    connect(process, &QProcess::errorOccurred, this, [this, run](QProcess::ProcessError error) {
        // A process that never started emits no finished signal, so this is the only place where
        // such a run ends. Other errors are left to the handler below; a crash, for example,
        // arrives there too.
        if (error == QProcess::FailedToStart)
            finish(run, tr("The script \"%1\" could not be started (%2).")
                            .arg(QDir::toNativeSeparators(m_path), run->process->errorString()));
    });
    connect(process, &QProcess::finished, this, [this, run](int exitCode, QProcess::ExitStatus status) {
        const QString shown = QDir::toNativeSeparators(m_path);
        // Asked first, because a killed process also reports CrashExit and would otherwise be
        // described as crashed.
        if (run->timedOut)
            finish(run, tr("The script \"%1\" did not finish within %2 seconds and was stopped.")
                            .arg(shown)
                            .arg(kTimeoutSeconds));
        else if (status == QProcess::CrashExit)
            finish(run, tr("The script \"%1\" crashed.").arg(shown));
        else if (exitCode != 0)
            finish(run, tr("The script \"%1\" ended with status %2.").arg(shown).arg(exitCode));
        else
            finish(run, QString());
    });
    // Scheduled with the run itself as the target, so overlapping runs have separate timeouts and
    // finish() can cancel just its own.
    Scheduler::shared().scheduleAfter(run, kTimeoutKey, kTimeoutSeconds, [run] {
        if (run->process->state() == QProcess::NotRunning)
            return;
        run->timedOut = true;
        run->process->kill();
    });
    // Started only after all handlers are connected. Nothing may follow that uses `run`, since a
    // failed start can end and free it.
    process->start(QIODevice::ReadOnly);
}

void UserScriptHook::finish(Run* run, const QString& failure)
{
    if (run->done)
        return;
    run->done = true;
    Scheduler::shared().cancelAll(run);
    // Fetches what arrived after the last read signal. The stored size never exceeds the limit, so
    // the length passed to left() is never negative.
    run->errorOutput.append(run->process->readAllStandardError().left(kMaxErrorOutput - run->errorOutput.size()));
    m_runs.removeAll(run);
    if (!failure.isEmpty()) {
        qWarning().noquote() << failure;
        showError(failure, QString::fromLocal8Bit(run->errorOutput).trimmed());
    }
    // Copied because the signal at the end needs the arguments after the run is deleted.
    const QStringList arguments = run->arguments;
    run->process->disconnect(this);
    // Deleted later, since this method is usually called from one of the process's own signals.
    run->process->deleteLater();
    delete run;
    emit runFinished(arguments, failure.isEmpty());
}

void UserScriptHook::showError(const QString& description, const QString& errorOutput)
{
    m_unshownFailures.append({description, errorOutput});
    // Shown from the event loop, never inside the process's signal; while an alert is up,
    // failures wait for it to close and are told together by the next one.
    if (!m_alertShowing && !Scheduler::shared().isScheduled(this, kAlertKey))
        Scheduler::shared().scheduleAfter(this, kAlertKey, 0, [this] { showUnshownFailures(); });
}

AlertRequest UserScriptHook::failureAlert(const QList<Failure>& failures)
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = tr("AppleScript Error");
    request.buttons = {tr("Ok")};
    if (failures.size() == 1) {
        request.informativeText = failures.first().description;
        request.detail = failures.first().errorOutput;
        return request;
    }
    // Two failures of which one wrote error output give "2 runs of the user script failed:" with
    // both reasons below it, and a detail holding that single output.
    QStringList descriptions;
    QStringList outputs;
    for (const Failure& failure : failures) {
        descriptions << failure.description;
        if (!failure.errorOutput.isEmpty())
            outputs << failure.errorOutput;
    }
    request.informativeText =
        tr("%1 runs of the user script failed:").arg(failures.size()) + QLatin1Char('\n') + descriptions.join(QLatin1Char('\n'));
    request.detail = outputs.join(QStringLiteral("\n\n"));
    return request;
}

void UserScriptHook::showUnshownFailures()
{
    if (m_unshownFailures.isEmpty() || m_alertShowing)
        return;
    // The list is emptied before the alert opens, so what gathers while it is up belongs to the
    // next alert. showError() schedules nothing while m_alertShowing is set, which is why the rest
    // is scheduled below.
    const QList<Failure> failures = std::exchange(m_unshownFailures, {});
    m_alertShowing = true;
    Alerts::shared().runModal(failureAlert(failures));
    m_alertShowing = false;
    // Failures while it was up: one alert more, once this one has gone.
    if (!m_unshownFailures.isEmpty())
        Scheduler::shared().scheduleAfter(this, kAlertKey, 0, [this] { showUnshownFailures(); });
}
