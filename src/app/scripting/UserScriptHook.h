// The user's own script, run when a timer starts or stops: an executable file named
// "horavant_user_script.scpt" in the scripts folder (AppPaths::scriptsFolder()). Whether one
// is there is decided once, when the hook is made; a script added later counts from the next
// start. Each run checks the file again: a file that is gone by then runs nothing and shows
// nothing.
//
// A run starts the file itself (never through a shell) with two arguments, the command in
// lower case ("timerstartedfortiming", "timerstoppedfortiming") and the parameter (the
// timing's uuid), without input and with its output thrown away. A run that cannot start,
// ends with a status other than 0, crashes or is still running after kTimeoutSeconds (it is
// then killed) shows the alert "AppleScript Error" with the reason and, as its detail, what
// the script wrote to its error output. One such alert stands at a time: failures while it
// is up are told together by one alert after it closes (never alerts over alerts).
//
// Safety: only a regular file (a link is followed to one) that the user owns, that is
// executable and that neither the group nor others may write is run, and only from a
// folder that no one else can change: the folder holding it (and, for a link, the folder
// of the file it leads to) belongs to the user and neither the group nor others may write
// it, and every folder above belongs to the user or to root and is writable by no one else
// unless it is sticky (as /tmp is), where others cannot rename what is not theirs. Any
// other file is refused, and the refusal is logged once per run of the application.
//
// Several runs may overlap; each ends on its own. Main thread only (the process's signals
// come on the main thread; the alert is shown from the event loop, through the Scheduler).
#pragma once

#include "platform/Alerts.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QProcess;

class UserScriptHook : public QObject
{
    Q_OBJECT
public:
    static inline const QString kScriptFileName = QStringLiteral("horavant_user_script.scpt");
    static constexpr double kTimeoutSeconds = 60.0;
    // What the script may write to its error output that is kept for the alert.
    static constexpr qint64 kMaxErrorOutput = 64 * 1024;

    // Why a file can or cannot be run.
    enum class Check {
        Usable,
        Missing,          // nothing at the path
        NotRegularFile,   // a folder, a device, a socket, a dangling link
        NotExecutable,    // the user may not execute it
        NotOwnedByUser,   // another user owns it
        WritableByOthers, // the group or others may write it
        FolderNotSafe,    // someone else could replace it: see unsafeFolder()
    };
    static Check check(const QString& path);
    // The first folder on the way to `path` through which someone other than the user (or
    // root) could replace the file (see the header); empty when there is none.
    static QString unsafeFolder(const QString& path);
    // The log text of a refusal.
    static QString describe(Check check, const QString& path);

    // "horavant_user_script.scpt" in the scripts folder.
    static QString defaultScriptPath();

    // Decides at once whether the script at `path` is usable.
    explicit UserScriptHook(const QString& path, QObject* parent = nullptr);
    ~UserScriptHook() override;

    QString path() const { return m_path; }
    // Decided when the hook was made.
    bool userScriptFound() const { return m_found; }

    // Runs the script with `command` in lower case and `param` (see the header). Nothing
    // when no usable script was found at start, or when the file is no longer usable.
    void executeScriptForCommand(const QString& command, const QString& param);

    // Runs still going.
    int runningCount() const { return int(m_runs.size()); }

    // A failed run as the alert tells it.
    struct Failure
    {
        QString description;
        QString errorOutput;
    };
    // The alert for failures not shown yet: one failure as it is; several as a count and
    // their reasons, the error outputs as the detail.
    static AlertRequest failureAlert(const QList<Failure>& failures);

signals:
    // A run ended (successfully or not): for tests and logs.
    void runFinished(const QStringList& arguments, bool succeeded);

private:
    struct Run;
    void finish(Run* run, const QString& failure);
    void showError(const QString& description, const QString& errorOutput);
    void showUnshownFailures();
    void logRefusalOnce(Check check);

    QString m_path;
    bool m_found = false;
    QList<Run*> m_runs;
    QList<Check> m_loggedRefusals;
    QList<Failure> m_unshownFailures;
    bool m_alertShowing = false;
};
