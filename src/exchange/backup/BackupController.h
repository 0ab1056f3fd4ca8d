// The backups of the running program: the automatic backup the maintenance tick and the
// backup pane ask for, the manual backup to a file, and the moves of the backups when the
// folder changes. The composition root makes one for the whole run, so closing the
// preferences window never ends a backup; the pane observes it.
//
// The work runs on a queue of its own, one piece at a time (two backups never overlap,
// and a move never runs beside a backup), on a worker thread: the main thread only queues
// it and takes the result. Results come back to the main thread as stateChanged().
//
// Failures are told, never swallowed: in the status the pane shows, in the log, and in an
// alert (platform/Alerts) — at once for what the user started (the pane's buttons and its
// switch), once a day for the maintenance tick's backup (a full disk would otherwise ask
// at every tick). A chosen folder that is gone is told once, when the backups fall back to
// the default folder.
//
// A backup of the same data as the newest backup writes nothing (AutomaticBackup); the pane
// then says kNothingChanged. The day a backup found nothing changed, the later unforced
// backups of that day (the tick's) look no more: the day's backup is the newest backup, as
// if it had been written that day. "Back up now" always looks.
//
// Main thread only; the destructor waits for the work under way.
#pragma once

#include "app/delegate/HVUserDefaults.h"
#include "exchange/backup/AutomaticBackup.h"
#include "platform/OperationQueue.h"

#include <QObject>
#include <QString>

#include <functional>

class PersistentStoreCoordinator;

class BackupController : public QObject
{
    Q_OBJECT

public:
    // The status of a backup that found the data of the newest backup.
    static const QString kNothingChanged;

    // Who asked: the tick, or the user in the backup pane.
    enum class Trigger { Tick, User };
    // The store's second connection (built by the launch; nullptr before).
    using CoordinatorSource = std::function<PersistentStoreCoordinator*()>;

    explicit BackupController(CoordinatorSource background, QObject* parent = nullptr);
    ~BackupController() override;

    // The automatic backup into the backup folder (AutomaticBackup), with `force` even when
    // one of today exists.
    void backupForce(bool force, Trigger trigger = Trigger::Tick);
    // The whole store to `path` (the manual backup).
    void backupEverything(const QString& path);
    // Takes the backups from the former folder to the new one (BackupMove).
    void moveBackups(const QString& from, const QString& to);
    // Removes what backups killed while writing left in the backup folder
    // (StaleBackupFiles), on the queue; the start asks for it (each automatic backup does it
    // too). Told in the log only; nothing is written or created.
    void removeStaleTemporaryFiles();

    // Work is queued or running.
    bool isBusy() const { return m_running > 0; }
    // What the pane shows: the work under way, else the outcome of the last piece.
    QString statusText() const { return m_status; }
    bool lastFailed() const { return m_failed; }

    // A chosen folder fell back to the default folder (told once: the choice is gone).
    void reportFallback(const HVUserDefaults::FolderFallback& fallback);

signals:
    void stateChanged();

private:
    // Runs `work` on the queue; the function it returns runs on the main thread after it.
    void enqueue(const QString& busyText, std::function<std::function<void()>()> work);
    void automaticFinished(const AutomaticBackupResult& result, Trigger trigger, const QString& day);
    void fail(const QString& status, const QString& message, const QString& informative, bool alert);

    CoordinatorSource m_background;
    OperationQueue m_queue;
    int m_running = 0;
    QString m_status;
    bool m_failed = false;
    QString m_lastAlertDay; // the day the tick's last failure was shown
    QString m_unchangedDay; // the day an unforced backup last found nothing changed
};
