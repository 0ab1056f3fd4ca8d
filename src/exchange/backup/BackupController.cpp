/*
 * Queues backups and moves on a serial worker queue and turns their results into status text, log
 * lines and alerts. A request gathers its inputs on the main thread and hands enqueue a work
 * function; that runs on the worker and returns a second function, which is posted back to the
 * main thread. Only the second function touches the status, the failure flag and the remembered
 * days, so these members need no lock. Clearing stale temporary files shares the queue but skips
 * enqueue, and so leaves the busy state alone.
 */
#include "exchange/backup/BackupController.h"

#include "exchange/backup/BackupMove.h"
#include "exchange/backup/BackupNames.h"
#include "exchange/backup/DataFileBackup.h"
#include "exchange/backup/StaleBackupFiles.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Alerts.h"
#include "platform/Clock.h"

#include <QDebug>
#include <QDir>

namespace {

// For texts the user reads; the log lines print paths as they are stored.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Used both by the early return in backupForce and by the Unchanged outcome, so the pane shows the
// same words for either.
const QString BackupController::kNothingChanged = QStringLiteral("Nothing has changed since the last backup");

BackupController::BackupController(CoordinatorSource background, QObject* parent)
    : QObject(parent), m_background(std::move(background))
{
    m_queue.setName(QStringLiteral("Backups"));
    m_queue.setMaxConcurrentOperationCount(1);
}

// The queued blocks hold `this` and post to it when they finish, so the object has to outlive
// them; without the wait a running block would use a destroyed controller.
BackupController::~BackupController()
{
    // Results still on their way are dropped with this object.
    m_queue.waitUntilAllOperationsAreFinished();
}

// `work` must not touch members, since it runs on the worker; what it has to change belongs in the
// function it returns. The busy text is set when the piece is queued, not when it starts: with two
// pieces queued the second text shows at once, and when the first ends its outcome shows while
// isBusy() is still true (2 - 1 = 1).
void BackupController::enqueue(const QString& busyText, std::function<std::function<void()>()> work)
{
    ++m_running;
    m_status = busyText;
    m_failed = false;
    emit stateChanged();
    m_queue.addOperationWithBlock([this, work = std::move(work)] {
        std::function<void()> done = work();
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done)] {
                // Counted down before done(), because done() may call fail(), which emits
                // stateChanged() and can open an alert; observers should not find this finished
                // piece still counted as busy then.
                --m_running;
                done();
                // Needed for the outcomes that set the status without emitting anything
                // themselves, such as a successful backup.
                emit stateChanged();
            },
            Qt::QueuedConnection);
    });
}

// Moment, zone, day and count are fixed here, on the calling thread, and travel with the piece. A
// backup asked for at 23:59 that waits behind a move until after midnight is still named, checked
// and reported for the day it was asked for.
void BackupController::backupForce(bool force, Trigger trigger)
{
    const Date now = Clock::shared().now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString day = BackupNames::dateText(now, zone);
    const qint64 count = HVUserDefaults2::autoBackupCount();
    // Such a day has no file bearing its date, so the check for today's backup would not stop the
    // tick: without this shortcut each unforced call would write and compare the whole store
    // again. Nothing is queued here, hence the direct stateChanged().
    if (!force && m_unchangedDay == day) {
        // Today's look found the data of the newest backup: the day's backup is that one.
        m_status = kNothingChanged;
        m_failed = false;
        emit stateChanged();
        return;
    }
    // Fetched before queueing, so the source is called on the main thread and not on the worker;
    // without a source the worker is given nullptr.
    PersistentStoreCoordinator* coordinator = m_background ? m_background() : nullptr;
    enqueue(tr("Backing up…"), [this, force, trigger, coordinator, now, zone, count, day] {
        const AutomaticBackupResult result = AutomaticBackup::backupForce(force, coordinator, now, zone, count);
        return [this, result, trigger, day] { automaticFinished(result, trigger, day); };
    });
}

void BackupController::removeStaleTemporaryFiles()
{
    // On the queue: never beside a backup or a move of this run.
    m_queue.addOperationWithBlock([] {
        // Looked up when the block runs rather than when it is queued, so the answer reflects the
        // setting at that time. The block uses no member, so nothing has to come back to the main
        // thread.
        const QString folder = HVUserDefaults::existingAutoBackupLocation();
        for (const QString& name : StaleBackupFiles::removeFrom(folder))
            qInfo().noquote() << "Removed what a backup cut off while writing left:" << QDir(folder).filePath(name);
    });
}

void BackupController::automaticFinished(const AutomaticBackupResult& result, Trigger trigger, const QString& day)
{
    for (const QString& name : result.staleRemoved)
        qInfo().noquote() << "Removed what a backup cut off while writing left:" << QDir(result.folder).filePath(name);
    if (result.fallback)
        reportFallback(*result.fallback);
    // Each case but Failed returns from inside the switch; the code below it handles failure
    // alone.
    switch (result.outcome) {
    case AutomaticBackupResult::Outcome::Written:
        m_status = tr("Backed up to “%1”.").arg(result.fileName);
        m_failed = false;
        qInfo().noquote() << "Backup written:" << QDir(result.folder).filePath(result.fileName)
                          << QStringLiteral("(%1 origins, %2 tasks, %3 timings)")
                                 .arg(result.counts.origins)
                                 .arg(result.counts.tasks)
                                 .arg(result.counts.timings);
        for (const QString& name : result.deleted)
            qInfo().noquote() << "Older backup deleted:" << name;
        for (const QString& name : result.notDeleted)
            qWarning().noquote() << "An older backup could not be deleted:" << QDir(result.folder).filePath(name);
        return;
    case AutomaticBackupResult::Outcome::SkippedToday:
        m_status = tr("Today's backup is in the backup folder.");
        m_failed = false;
        return;
    case AutomaticBackupResult::Outcome::Unchanged:
        m_status = kNothingChanged;
        m_failed = false;
        // The day handed in is the one the request was made for, which is what the next unforced
        // call compares with its own; the date on which the result arrives plays no part.
        m_unchangedDay = day;
        qInfo().noquote() << "Nothing has changed since the last backup:" << QDir(result.folder).filePath(result.fileName);
        return;
    case AutomaticBackupResult::Outcome::Failed:
        break;
    }
    qWarning().noquote() << "The automatic backup failed:" << result.error;
    // The tick's failures are shown once a day; what the user started, at once.
    const bool alert = trigger == Trigger::User || m_lastAlertDay != day;
    // Only the tick records the day. After a tick's failure was shown, a second one that day
    // reaches just the status and the log, while a failed click still alerts and does not use up
    // the tick's alert for the day.
    if (alert && trigger == Trigger::Tick)
        m_lastAlertDay = day;
    // Both texts are filled by one arg call taking two strings, so a "%2" inside the error or the
    // path stays plain text instead of being replaced.
    const QString informative =
        result.readFailed
            ? tr("The data could not be read, so no file was written: %1\n\nBackup folder: %2\nThe older backups "
                 "are kept.")
                  .arg(result.error, shown(result.folder))
            : tr("%1\n\nBackup folder: %2\nNothing was deleted: the older backups are kept. Horavant tries again "
                 "with the next backup.")
                  .arg(result.error, shown(result.folder));
    fail(tr("The backup could not be written: %1").arg(result.error), tr("The automatic backup could not be written."),
         informative, alert);
}

// Goes straight to DataFileBackup with the caller's path: no check for today, no comparison with
// the newest backup and no rotation. It leaves the remembered days alone, and a failure alerts
// each time because the user is waiting for the file.
void BackupController::backupEverything(const QString& path)
{
    PersistentStoreCoordinator* coordinator = m_background ? m_background() : nullptr;
    enqueue(tr("Backing up…"), [this, coordinator, path] {
        const DataFileBackup::Result result = DataFileBackup::backupToXML(coordinator, path);
        return [this, result, path] {
            if (!result.error) {
                m_status = tr("Backed up to “%1”.").arg(shown(path));
                m_failed = false;
                qInfo().noquote() << "Backup written:" << path;
                return;
            }
            qWarning().noquote() << "The backup failed:" << *result.error;
            fail(tr("The backup could not be written: %1").arg(*result.error), tr("The backup could not be written."),
                 tr("%1\n\nFile: %2").arg(*result.error, shown(path)), true);
        };
    });
}

// One backup left behind is enough to mark the whole move as failed, and the status then lists the
// names with their reasons. No alert is raised. A former folder without backups ends as a success
// with 0 moved.
void BackupController::moveBackups(const QString& from, const QString& to)
{
    enqueue(tr("Moving the backups…"), [this, from, to] {
        const BackupMove::Result result = BackupMove::moveHoravantBackupsFromFolder(from, to);
        return [this, result, from, to] {
            for (const QString& name : result.moved)
                qInfo().noquote() << "Backup moved:" << name << "to" << to;
            QStringList stayed;
            for (const auto& [name, reason] : result.stayed) {
                qWarning().noquote() << "A backup stays in" << from << ":" << name << "-" << reason;
                stayed << QStringLiteral("%1 (%2)").arg(name, reason);
            }
            m_failed = !stayed.isEmpty();
            m_status = stayed.isEmpty()
                           ? tr("%1 backups moved to “%2”.").arg(result.moved.size()).arg(shown(to))
                           : tr("%1 backups moved; these stay in “%2”: %3")
                                 .arg(result.moved.size())
                                 .arg(shown(from), stayed.join(QStringLiteral("; ")));
        };
    });
}

void BackupController::reportFallback(const HVUserDefaults::FolderFallback& fallback)
{
    if (fallback.lostFolder.isEmpty()) {
        // The stored choice was no path at all (the settings' log line says what it was): no
        // folder the user knows of is gone, so the pane's status says it, and no alert.
        qWarning().noquote() << "The stored backup folder is no path; backups go to" << fallback.defaultFolder;
        // The empty message texts are not shown: with `alert` false, fail() returns before it
        // builds the request.
        fail(tr("The stored backup folder could not be used; backups go to “%1”.").arg(shown(fallback.defaultFolder)),
             QString(), QString(), false);
        return;
    }
    qWarning().noquote() << "The backup folder" << fallback.lostFolder << "is gone; backups go to"
                         << fallback.defaultFolder;
    fail(tr("The backup folder “%1” is gone; backups go to “%2”.")
             .arg(shown(fallback.lostFolder), shown(fallback.defaultFolder)),
         tr("The backup folder is no longer there."),
         tr("“%1” cannot be found. Backups go to the default folder “%2” from now on; you can choose another folder "
            "in the Backup preferences.")
             .arg(shown(fallback.lostFolder), shown(fallback.defaultFolder)),
         true);
}

// Sets and announces the status before the modal alert opens, so the pane already shows the
// failure while the alert waits for an answer. Without `alert` the message and the informative
// text are dropped.
void BackupController::fail(const QString& status, const QString& message, const QString& informative, bool alert)
{
    m_status = status;
    m_failed = true;
    emit stateChanged();
    if (!alert)
        return;
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = message;
    request.informativeText = informative;
    Alerts::shared().runModal(request);
}
