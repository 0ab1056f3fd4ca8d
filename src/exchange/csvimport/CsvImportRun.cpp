/*
 * Carries an import from the main thread to a child context's thread and back. start() sets up the
 * shared state and queues one block on the child, which reads the text, repairs what was made and
 * calls the push and save. Results return through blocks queued on the main context, where
 * finish() closes the run and emits finished(). m_running guards against a second run from start()
 * until finish(). The progress counter is the one value both threads touch while the text is read,
 * hence its atomic type.
 */
#include "exchange/csvimport/CsvImportRun.h"

#include "app/delegate/AppDelegate.h"
#include "exchange/csvimport/ModelCsvImportTarget.h"
#include "exchange/import/ImportCommit.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVTimingSetsPass.h"
#include "model/store/HVManagedObjectContext.h"
#include "util/dates/HVCalendar.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>

#include <optional>

namespace {

const QString kActionName = QStringLiteral("CSV Data Import");

} // namespace

CsvImportRun::CsvImportRun(AppDelegate& delegate, QObject* parent) : QObject(parent), m_delegate(delegate)
{
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { emit progressChanged(progress(), m_maximum); });
}

CsvImportRun::~CsvImportRun()
{
    // A run still reading has the child's thread working on it: wait for it, then drop it.
    if (m_child)
        m_child->performAndWait([] {});
}

bool CsvImportRun::start(const Snapshot& snapshot)
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    // Refusing before anything is assigned leaves the counter, maximum and child of a run in
    // progress untouched.
    if (m_running || !main)
        return false;
    m_running = true;
    m_phases = {};
    m_maximum = snapshot.numberOfGoodRows;
    // Each run gets a new counter starting at zero. The block holds its own reference to it, so
    // the pass can raise it whatever happens to the member.
    m_progress = std::make_shared<std::atomic<qint64>>(0);
    m_delegate.disableAutomaticUIUpdate();
    main->processPendingChanges();

    m_child = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
    m_child->setDelegate(&m_delegate);
    HVManagedObjectContext* child = m_child.get();
    std::shared_ptr<std::atomic<qint64>> progress = m_progress;
    // Locale and calendar are taken here, on the calling thread, and copied into the block, so
    // that the whole run reads with the same ones.
    const QLocale locale;
    const Calendar calendar = HVCalendar::hvCalendar();
    m_progressTimer.start();
    emit progressChanged(0, m_maximum);
    // The run may go before the child's last calls reach the main thread (a quit).
    const QPointer<CsvImportRun> self(this);
    // The block uses this directly for m_delegate and m_beforePush, which is why the destructor
    // waits for the child's queue. Blocks sent on to the main thread are not covered by that wait,
    // so they go through self and test it first.
    child->perform([this, child, main, snapshot, progress, locale, calendar, self] {
        ModelCsvImportTarget target(child);
        CsvImportPass pass(target, snapshot.settings, locale, calendar, progress.get());
        QString error;
        // The rows' timings find their day sets in one table; each set is summed once.
        std::optional<HVTimingSetsPass> sets(std::in_place, child);
        // The day-set table must exist before the first row is read. It is finished only after a
        // complete read; a failed read drops it unfinished.
        const bool read = pass.run(snapshot.text, &error);
        if (read)
            sets->finish();
        else
            sets.reset();
        // Copied by value, since the pass lives on this block's stack and the main-thread blocks
        // may run after it has returned.
        const CsvImportPass::Counts counts = pass.counts();
        main->perform([self] {
            if (self)
                emit self->finishing();
        });
        // Measures the repairs alone: the reading is already over, and the push and save are timed
        // by ImportCommit.
        QElapsedTimer clock;
        clock.start();
        // The placed sets are repaired before the task fixes, and the pending changes are
        // processed last, so that the push finds the results of all three.
        if (read) {
            // The rest of the store was repaired at launch: only what the rows placed.
            sets->repairPlaced();
            HVCDTask::fixParentTaskTimingsAndArchive_inContext(child);
            HVCDTask::fixTaskChain_inContext(child);
            child->processPendingChanges();
        } else {
            // Drops the tasks and timings made by the rows read before the failure.
            child->reset();
        }
        // Returning here keeps a failed read from ever reaching the push, so nothing of it enters
        // the main context.
        if (!read) {
            main->perform([self, counts, error] {
                if (self)
                    self->finish(false, counts, error);
            });
            return;
        }
        const double repairMs = double(clock.nsecsElapsed()) / 1e6;
        // The push and the save: one call on the main thread, made from here.
        const ImportCommit::Outcome outcome = ImportCommit::pushAndSave(
            m_delegate, child, ImportCommit::History::OneUndoStep, kActionName, m_beforePush);
        // The phases are stored on the main thread just before finish() copies them into the
        // result. After a failed read they keep the zeros set by start().
        main->perform([self, counts, outcome, repairMs] {
            if (!self)
                return;
            self->m_phases = {.repairMs = repairMs, .pushMs = outcome.pushMs, .saveMs = outcome.saveMs};
            self->finish(outcome.saved, counts, outcome.detail);
        });
    });
    return true;
}

// The timer is stopped first and the progress sent once more, because rows may have been counted
// since the last tick. finished() goes out last, with m_running already false and the run ended,
// so a slot connected to it can call start() again.
void CsvImportRun::finish(bool success, const CsvImportPass::Counts& counts, const QString& detail)
{
    m_progressTimer.stop();
    emit progressChanged(progress(), m_maximum);
    m_running = false;
    if (!success)
        qWarning().noquote() << "The CSV import failed:" << detail;
    QElapsedTimer clock;
    clock.start();
    ImportCommit::endRun(m_delegate, m_child);
    Result result = describe(success, counts);
    result.detail = detail;
    result.phases = m_phases;
    result.phases.endMs = double(clock.nsecsElapsed()) / 1e6;
    emit finished(result);
}

// Detail and phases are left for finish() to fill in. The counts are handed over even on failure,
// but the text then doesn't mention them. With 2 tasks, 5 timings and 1 reversed row, the text has
// three lines; without reversed rows the third is left out.
CsvImportRun::Result CsvImportRun::describe(bool success, const CsvImportPass::Counts& counts)
{
    Result result;
    result.success = success;
    result.counts = counts;
    if (!success) {
        result.message = ImportCommit::failureMessage();
        result.informativeText = ImportCommit::failureInformativeText();
        return result;
    }
    result.message = tr("CSV data successfully imported!");
    result.informativeText =
        tr("%1 tasks created\n%2 timings imported").arg(counts.tasksCreated).arg(counts.timingsImported);
    if (counts.endBeforeStart > 0)
        result.informativeText += tr("\n%1 rows not imported: end before start").arg(counts.endBeforeStart);
    return result;
}

bool CsvImportRun::mainWindowIsOpen() const
{
    return m_delegate.mainWindowIsOpen();
}
