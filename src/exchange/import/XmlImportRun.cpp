#include "exchange/import/XmlImportRun.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/TimerControllerInterface.h"
#include "app/launch/FreedMemory.h"
#include "exchange/import/ImportCommit.h"
#include "exchange/import/ModelImportTarget.h"
#include "exchange/import/XmlReaderV1.h"
#include "exchange/import/XmlReaderV2.h"
#include "exchange/import/XmlReaderV3.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/timings/HVTimingSetsLater.h"
#include "model/timings/HVTimingSetsPass.h"
#include "platform/Scheduler.h"

#include <QDebug>
#include <QPointer>
#include <QElapsedTimer>

namespace {

const QString kImportActionName = QStringLiteral("Import Horavant Data");

// The timings the context made or changed since its last save.
QList<HVCDTiming*> timingsMadeOrChanged(HVManagedObjectContext* context)
{
    QList<HVCDTiming*> timings;
    for (const ObjectList& objects : {context->insertedObjects(), context->updatedObjects()})
        for (ManagedObject* object : objects)
            if (auto* timing = dynamic_cast<HVCDTiming*>(object))
                timings.append(timing);
    return timings;
}

} // namespace

XmlImportRun::XmlImportRun(AppDelegate& delegate, QObject* parent) : QObject(parent), m_delegate(delegate)
{
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { emit progressChanged(progress(), m_maximum); });
}

XmlImportRun::~XmlImportRun()
{
    // A run still reading has the child's thread working on it: wait for it, then drop it.
    if (m_child)
        m_child->performAndWait([] {});
}

std::unique_ptr<XmlImportReader> XmlImportRun::readerFor(int version, ImportTarget& target, bool merging,
                                                         std::atomic<qint64>* progress)
{
    switch (version) {
    case 1:
        return std::make_unique<XmlReaderV1>(target, merging, progress);
    case 3:
        return std::make_unique<XmlReaderV3>(target, merging, progress);
    default:
        return std::make_unique<XmlReaderV2>(target, merging, progress);
    }
}

bool XmlImportRun::start(const QByteArray& bytes, int version, Mode mode, qint64 records)
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    if (m_running || !main)
        return false;
    m_running = true;
    m_mode = mode;
    m_maximum = records;
    m_progress = std::make_shared<std::atomic<qint64>>(0);
    m_phases = {};
    m_delegate.disableAutomaticUIUpdate();
    if (mode == Mode::Restore)
        if (TimerControllerInterface* timer = m_delegate.timerController())
            timer->stopTimer();
    main->processPendingChanges();

    m_child = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
    m_child->setDelegate(&m_delegate);
    HVManagedObjectContext* child = m_child.get();
    std::shared_ptr<std::atomic<qint64>> progress = m_progress;
    m_progressTimer.start();
    emit progressChanged(0, m_maximum);
    // The run may go before the child's last calls reach the main thread (a quit).
    const QPointer<XmlImportRun> self(this);
    child->perform([this, child, main, bytes, version, mode, progress, self] {
        QElapsedTimer clock;
        clock.start();
        QString error;
        bool read = true;
        if (mode == Mode::Restore && !ModelImportTarget::deleteAllRecords(child, false)) {
            read = false;
            error = QStringLiteral("the records to replace could not be read");
        }
        ImportCounts counts;
        if (read) {
            // The repairs below give every timing its day sets, in one pass.
            const HVTimingSetsLater setsInTheRepairs;
            ModelImportTarget target(child);
            std::unique_ptr<XmlImportReader> reader = readerFor(version, target, mode == Mode::Import, progress.get());
            read = reader->read(bytes, &error);
            counts = reader->counts();
        }
        const double readMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        if (read) {
            if (mode == Mode::Restore) {
                HVCDTimingSet::fixTimingSetsAndTimings_inContext(child);
            } else {
                // The store was repaired at launch and the merge changed only what it
                // read: the timings it made or changed get their sets (an import over
                // the store's own backup changes nothing and repairs nothing).
                HVTimingSetsPass::repairTimings(child, timingsMadeOrChanged(child));
            }
            HVCDTask::fixParentTaskTimingsAndArchive_inContext(child);
            HVCDTask::fixTaskChain_inContext(child);
            child->processPendingChanges();
        } else {
            child->reset();
        }
        const double repairMs = double(clock.nsecsElapsed()) / 1e6;
        if (!read) {
            main->perform([self, counts, error, readMs, repairMs] {
                if (!self)
                    return;
                self->m_phases.readMs = readMs;
                self->m_phases.repairMs = repairMs;
                self->finish(false, counts, error);
            });
            return;
        }
        // The push and the save: one call on the main thread, made from here.
        const ImportCommit::Outcome outcome = ImportCommit::pushAndSave(
            m_delegate, child, mode == Mode::Import ? ImportCommit::History::OneUndoStep : ImportCommit::History::Cleared,
            kImportActionName, m_beforePush);
        main->perform([self, counts, outcome, readMs, repairMs] {
            if (!self)
                return;
            self->m_phases = {
                .readMs = readMs, .repairMs = repairMs, .pushMs = outcome.pushMs, .saveMs = outcome.saveMs};
            self->finish(outcome.saved, counts, outcome.detail);
        });
    });
    return true;
}

void XmlImportRun::finish(bool success, const ImportCounts& counts, const QString& detail)
{
    m_progressTimer.stop();
    emit progressChanged(progress(), m_maximum);
    m_running = false;
    if (!success)
        qWarning().noquote() << "The import failed:" << detail;
    // The tick a restore stopped runs again while a timing of the store runs.
    if (m_mode == Mode::Restore)
        if (TimerControllerInterface* timer = m_delegate.timerController())
            if (HVManagedObjectContext* main = m_delegate.managedObjectContext();
                main && HVCDTiming::aTimerIsRunning_inContext(main))
                timer->startTimer();
    ImportCommit::endRun(m_delegate, m_child);
    returnFreedMemoryToTheSystem();
    Result result = describe(m_mode, success, counts);
    result.detail = detail;
    result.phases = m_phases;
    emit finished(result);
}

XmlImportRun::Result XmlImportRun::describe(Mode mode, bool success, const ImportCounts& counts)
{
    Result result;
    result.mode = mode;
    result.success = success;
    result.counts = counts;
    if (!success) {
        result.message = ImportCommit::failureMessage();
        result.informativeText = ImportCommit::failureInformativeText();
        return result;
    }
    if (mode == Mode::Import) {
        result.message = tr("Horavant data successfully imported!");
        result.informativeText = tr("%1 tasks imported\n%2 tasks updated\n%3 existing tasks skipped\n\n"
                                    "%4 timings imported\n%5 timings updated\n%6 existing timings skipped")
                                     .arg(counts.importedTasks)
                                     .arg(counts.updatedTasks)
                                     .arg(counts.skippedTasks)
                                     .arg(counts.importedTimings)
                                     .arg(counts.updatedTimings)
                                     .arg(counts.skippedTimings);
    } else {
        result.message = tr("Horavant data successfully restored!");
        result.informativeText =
            tr("%1 tasks restored\n%2 timings restored").arg(counts.importedTasks).arg(counts.importedTimings);
    }
    if (counts.notImported > 0)
        result.informativeText += tr("\n\n%1 records of the file could not be imported.").arg(counts.notImported);
    return result;
}

bool XmlImportRun::clearAllData(AppDelegate& delegate)
{
    HVManagedObjectContext* main = delegate.managedObjectContext();
    if (!main)
        return false;
    if (TimerControllerInterface* timer = delegate.timerController())
        timer->stopTimer();
    delegate.disableAutomaticUIUpdate();
    HVUndoManager* undo = delegate.undoManager();
    main->processPendingChanges();
    if (undo)
        undo->disableUndoRegistration();
    const bool deleted = ModelImportTarget::deleteAllRecords(main, true);
    const bool saved = deleted && delegate.saveContextQuietly(main, false);
    if (!saved) {
        main->rollback();
        main->processPendingChanges();
    }
    if (undo) {
        undo->enableUndoRegistration();
        if (saved)
            undo->removeAllActions();
    }
    AppDelegate* target = &delegate;
    Scheduler::shared().scheduleAfter(target, QStringLiteral("enableAutomaticUIUpdate"), 0.3,
                                      [target] { target->enableAutomaticUIUpdate(); });
    return saved;
}
