/*
 * Carries the bytes of an import or restore through three stages: prepare() reads and repairs them
 * on a child context's queue, a second block on that queue hands the result to ImportCommit, and
 * finish() reports it on the main thread. readAhead() queues the first stage alone and parks it in
 * m_ahead; start() adopts it if stillHolds() agrees, or else queues its own. The queue's order
 * lets the second block read what the first wrote without a lock. Children no longer wanted go
 * through retire(), which owns them until their queue has freed their objects. clearAllData()
 * stands apart and works directly in the main context.
 */
#include "exchange/import/XmlImportRun.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/TimerControllerInterface.h"
#include "app/launch/FreedMemory.h"
#include "exchange/import/ImportCommit.h"
#include "exchange/import/ModelImportTarget.h"
#include "exchange/import/XmlImportCheck.h"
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
#include "platform/objectgraph/EntityDescription.h"
#include "platform/objectgraph/FreeObjects.h"
#include "platform/objectgraph/ManagedObjectModel.h"

#include <QDebug>
#include <QPointer>
#include <QElapsedTimer>

#include <algorithm>
#include <span>

namespace {

const QString kImportActionName = QStringLiteral("Import Horavant Data");

// The timings the context made or changed since its last save.
QList<HVCDTiming*> timingsMadeOrChanged(HVManagedObjectContext* context)
{
    QList<HVCDTiming*> timings;
    // Objects of other entities fail the cast and are left out, so the list holds timings alone,
    // the inserted ones ahead of the updated ones.
    for (const ObjectList& objects : {context->insertedObjects(), context->updatedObjects()})
        for (ManagedObject* object : objects)
            if (auto* timing = dynamic_cast<HVCDTiming*>(object))
                timings.append(timing);
    return timings;
}

} // namespace

// A read ahead of its run: the child that read (and repaired) the file, and what the main
// context was when it began.
struct XmlImportRun::ReadAhead
{
    std::unique_ptr<HVManagedObjectContext> child;
    HVManagedObjectContext* main = nullptr; // the child's parent
    // A QByteArray copy shares its buffer, so holding the bytes costs little and lets stillHolds()
    // recognise the same file by its pointer.
    QByteArray bytes;
    int version = 0;
    Mode mode = Mode::Import;
    // The main context's change count of each entity (by the model's order), and the
    // rounding switch the repairs read.
    std::vector<quint64> changes;
    bool rounding = false;
    // These three are shared with the block on the child's queue, which may outlive this struct
    // when the read ahead is adopted or dropped.
    std::shared_ptr<std::atomic<qint64>> progress;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<Prepared> prepared;
};

XmlImportRun::XmlImportRun(AppDelegate& delegate, QObject* parent) : QObject(parent), m_delegate(delegate)
{
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { emit progressChanged(progress(), m_maximum); });
}

XmlImportRun::~XmlImportRun()
{
    // A run still reading has the child's thread working on it: wait for it, then drop it.
    // A read ahead stops at its next record; each context waits for its thread as it goes.
    m_closing = true;
    if (m_ahead) {
        m_ahead->stop->store(true);
        m_ahead->child->cancel();
    }
    // An empty block at the end of the child's queue: when it returns, the blocks queued before it
    // have run, among them the one from start() that uses this object's members.
    if (m_child)
        m_child->performAndWait([] {});
    m_ahead.reset();
    // The blocks that retire() queues on the main context test m_closing before they touch this
    // vector, so none of them changes it while it is being cleared.
    m_retired.clear();
}

std::unique_ptr<XmlImportReader> XmlImportRun::readerFor(int version, ImportTarget& target, bool merging,
                                                         std::atomic<qint64>* progress)
{
    switch (version) {
    case 1:
        return std::make_unique<XmlReaderV1>(target, merging, progress);
    case 3:
        return std::make_unique<XmlReaderV3>(target, merging, progress);
    // Version 2 and any number other than 1 and 3 end up here.
    default:
        return std::make_unique<XmlReaderV2>(target, merging, progress);
    }
}

void XmlImportRun::prepare(HVManagedObjectContext* child, const QByteArray& bytes, int version, Mode mode,
                           std::atomic<qint64>* progress, const std::atomic<bool>* stop, Prepared& prepared)
{
    // Runs on the child's queue. It is static and gets what it needs as arguments, so it doesn't
    // depend on the run object still being there.
    QElapsedTimer clock;
    clock.start();
    bool read = true;
    // The deletion happens in the child, ahead of the reader, so that the file's records are not
    // deleted with the old ones. When it fails no reader is made and the child is reset below.
    if (mode == Mode::Restore && !ModelImportTarget::deleteAllRecords(child, false)) {
        read = false;
        prepared.error = QStringLiteral("the records to replace could not be read");
    }
    // The block's end matters: setsInTheRepairs must be gone before the repairs start, and the
    // reader goes before the target it refers to.
    if (read) {
        // The repairs below give every timing its day sets, in one pass.
        const HVTimingSetsLater setsInTheRepairs;
        ModelImportTarget target(child);
        std::unique_ptr<XmlImportReader> reader = readerFor(version, target, mode == Mode::Import, progress);
        reader->setStopFlag(stop);
        read = reader->read(bytes, &prepared.error);
        // Taken after a failed read too, so that finish() can pass on how far the reader came.
        prepared.counts = reader->counts();
    }
    // Includes a restore's deletion. Nanoseconds become milliseconds: 2,500,000 ns gives 2.5.
    prepared.readMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    // The flag is looked at again because it may have been raised after the reader's last record;
    // the repairs would then be work for a child about to be dropped. A run begun by start()
    // passes no flag.
    if (read && !(stop && stop->load())) {
        if (mode == Mode::Restore) {
            // A restore replaced the records as a whole, so the repair covers the whole context,
            // not a list of timings.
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
        // Also reached when the read succeeded but was stopped; it must then count as not read,
        // since the reset throws its objects away.
        read = false;
        child->reset();
    }
    prepared.read = read;
    prepared.repairMs = double(clock.nsecsElapsed()) / 1e6;
    // Stored last: a thread that sees done as true also sees the other fields complete. It is set
    // after a failure as well, so done alone doesn't mean the file was read.
    prepared.done.store(true);
}

bool XmlImportRun::readAheadDone() const
{
    return m_ahead && m_ahead->prepared->done.load();
}

bool XmlImportRun::readAhead(const QByteArray& bytes, Mode mode)
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    if (m_running || !main)
        return false;
    dropReadAhead();
    const std::optional<int> version = XmlImportCheck::versionAtStart(bytes);
    if (!version)
        return false;
    // Pending changes are taken in before the counts are recorded, so that work finished earlier
    // is not taken for a change made since the read began.
    main->processPendingChanges();
    auto ahead = std::make_unique<ReadAhead>();
    ahead->main = main;
    ahead->bytes = bytes;
    ahead->version = *version;
    ahead->mode = mode;
    // Kept in the order of the model's entities; stillHolds() pairs count and entity by index.
    for (const std::unique_ptr<EntityDescription>& entity : main->managedObjectModel()->entities())
        ahead->changes.push_back(main->changeCount(entity.get()));
    ahead->rounding = m_delegate.roundingEnabled();
    ahead->progress = std::make_shared<std::atomic<qint64>>(0);
    ahead->stop = std::make_shared<std::atomic<bool>>(false);
    ahead->prepared = std::make_shared<Prepared>();
    ahead->child = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
    ahead->child->setDelegate(&m_delegate);
    HVManagedObjectContext* child = ahead->child.get();
    // The block captures copies and shared pointers but not this. The bare child pointer holds
    // because m_ahead, m_child or m_retired owns the context until its queue is done.
    child->perform([child, bytes, version = *version, mode, progress = ahead->progress, stop = ahead->stop,
                    prepared = ahead->prepared] {
        prepare(child, bytes, version, mode, progress.get(), stop.get(), *prepared);
    });
    m_ahead = std::move(ahead);
    return true;
}

void XmlImportRun::dropReadAhead()
{
    if (m_ahead)
        retire(std::exchange(m_ahead, {}));
}

bool XmlImportRun::stillHolds(const ReadAhead& ahead, const QByteArray& bytes, int version, Mode mode) const
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    // The cheap tests come first. The rounding switch counts because the repairs read it: the same
    // file repaired under the other setting could give other timings.
    if (!main || main != ahead.main || ahead.version != version || ahead.mode != mode ||
        ahead.rounding != m_delegate.roundingEnabled())
        return false;
    // Equal pointers mean a shared buffer and spare the comparison; a file loaded a second time
    // has another buffer and is compared byte by byte.
    if (ahead.bytes.constData() != bytes.constData() && ahead.bytes != bytes)
        return false;
    // Every change the main context logged since then: reads of saved rows (no change of
    // what the store holds) are passed over as null entries; anything else, or a log that
    // cannot tell, is a change.
    const auto& entities = main->managedObjectModel()->entities();
    if (entities.size() != ahead.changes.size())
        return false;
    for (size_t i = 0; i < entities.size(); ++i) {
        const std::optional<std::span<ManagedObject* const>> changed = main->objectsChangedSince(
            entities[i].get(), ahead.changes[i], 4096, ManagedObjectContext::Loads::Null);
        // A result of two null entries still holds; a single non-null entry, or no result at all,
        // makes start() read the file again.
        if (!changed || std::any_of(changed->begin(), changed->end(), [](const ManagedObject* o) { return o; }))
            return false;
    }
    return true;
}

void XmlImportRun::retire(std::unique_ptr<ReadAhead> ahead)
{
    // The flag ends the reading. The ReadAhead itself goes when this method returns, which is fine
    // for a prepare() still running, as it has its own references to the flag, the count and the
    // result.
    ahead->stop->store(true);
    ahead->child->cancel(); // the repairs' passes stop early too
    retire(std::move(ahead->child));
}

void XmlImportRun::retire(std::unique_ptr<HVManagedObjectContext> retired)
{
    HVManagedObjectContext* child = retired.get();
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    // Ownership moves here before the block is queued, so the context stays alive while its own
    // queue works on it.
    m_retired.push_back(std::move(retired));
    // Copied through the child's thread but only looked into on the main thread, where the run is
    // destroyed.
    const QPointer<XmlImportRun> self(this);
    // Queued behind whatever the child still has to do, so the objects are freed only after a read
    // or push has finished with them.
    child->perform([child, main, self] {
        resetAndFreeObjects(*child);
        returnFreedMemoryToTheSystem();
        // Without a main context there is no queue to come back on; the child then stays in
        // m_retired until the destructor clears it.
        if (!main)
            return;
        main->perform([child, self] {
            if (!self || self->m_closing)
                return;
            auto& retired = self->m_retired;
            // The pointer is only compared, not followed, so a child that has already left the
            // vector does no harm.
            const auto it = std::find_if(retired.begin(), retired.end(),
                                         [child](const std::unique_ptr<HVManagedObjectContext>& c) { return c.get() == child; });
            if (it != retired.end()) {
                // Moved out before the erase, so that the vector is in order again by the time the
                // context is destroyed at the end of this scope.
                std::unique_ptr<HVManagedObjectContext> done = std::move(*it);
                retired.erase(it);
            }
        });
    });
}

bool XmlImportRun::start(const QByteArray& bytes, int version, Mode mode, qint64 records)
{
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    if (m_running || !main)
        return false;
    // Checked before anything of the run changes the main context.
    std::unique_ptr<ReadAhead> ahead = std::exchange(m_ahead, {});
    // A read ahead that no longer fits is retired and leaves `ahead` null, which sends the code
    // below down the path of a fresh read.
    if (ahead && !stillHolds(*ahead, bytes, version, mode))
        retire(std::exchange(ahead, {}));
    m_running = true;
    m_mode = mode;
    m_maximum = records;
    m_phases = {};
    m_delegate.disableAutomaticUIUpdate();
    if (mode == Mode::Restore)
        if (TimerControllerInterface* timer = m_delegate.timerController())
            timer->stopTimer();
    main->processPendingChanges();

    std::shared_ptr<Prepared> prepared;
    m_tookReadAhead = ahead != nullptr;
    if (ahead) {
        // The read goes on undisturbed: its stop flag is not raised, and the block queued below
        // waits behind it if it has not finished. What is left of `ahead` goes at the end of
        // start().
        m_child = std::move(ahead->child);
        m_progress = ahead->progress;
        prepared = ahead->prepared;
    } else {
        m_progress = std::make_shared<std::atomic<qint64>>(0);
        m_child = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
        m_child->setDelegate(&m_delegate);
        prepared = std::make_shared<Prepared>();
        HVManagedObjectContext* child = m_child.get();
        child->perform([child, bytes, version, mode, progress = m_progress, prepared] {
            prepare(child, bytes, version, mode, progress.get(), nullptr, *prepared);
        });
    }
    HVManagedObjectContext* child = m_child.get();
    m_progressTimer.start();
    // Told at once, without waiting for the first tick: an adopted read ahead may already be far
    // along, even complete.
    emit progressChanged(progress(), m_maximum);
    // The run may go before the child's last calls reach the main thread (a quit).
    const QPointer<XmlImportRun> self(this);
    // After the read on the child's queue (the read ahead's, when it is still going).
    child->perform([this, child, main, mode, prepared, self] {
        // This block comes after prepare() on the same queue, so the result is complete here and
        // done need not be tested.
        const ImportCounts counts = prepared->counts;
        const double readMs = prepared->readMs;
        const double repairMs = prepared->repairMs;
        if (!prepared->read) {
            main->perform([self, counts, error = prepared->error, readMs, repairMs] {
                // The destructor waits for the child's queue but not for blocks on the main one,
                // so this block may find the run gone and must use self, not this.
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
    // Cleared well before finished() is emitted, so that a slot may start the next run straight
    // away.
    m_running = false;
    if (!success)
        qWarning().noquote() << "The import failed:" << detail;
    // The tick a restore stopped runs again while a timing of the store runs.
    if (m_mode == Mode::Restore)
        if (TimerControllerInterface* timer = m_delegate.timerController())
            if (HVManagedObjectContext* main = m_delegate.managedObjectContext();
                main && HVCDTiming::aTimerIsRunning_inContext(main))
                timer->startTimer();
    // The child's objects are freed on its own thread after the result is told (the main
    // thread resetting 300,000 objects and trimming the heap came before the result).
    std::unique_ptr<HVManagedObjectContext> child = std::move(m_child);
    // The move above left m_child null, so the context is still owned by the local `child` during
    // this call.
    ImportCommit::endRun(m_delegate, m_child);
    Result result = describe(m_mode, success, counts);
    result.detail = detail;
    result.phases = m_phases;
    result.tookReadAhead = m_tookReadAhead;
    // Retired before the signal, so childrenBeingFreed() already includes this child when a slot
    // asks.
    if (child)
        retire(std::move(child));
    emit finished(result);
}

XmlImportRun::Result XmlImportRun::describe(Mode mode, bool success, const ImportCounts& counts)
{
    Result result;
    result.mode = mode;
    result.success = success;
    result.counts = counts;
    // The failure texts take no counts, though result.counts still carries what the reader
    // reached.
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
        // A restore reads without merging, so what it made is found in the imported counts and the
        // updated and skipped ones are not shown.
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
    // Earlier changes are processed while undo registration is still on; only the deletion falls
    // in the span without it.
    main->processPendingChanges();
    if (undo)
        undo->disableUndoRegistration();
    const bool deleted = ModelImportTarget::deleteAllRecords(main, true);
    // No save is tried after a failed deletion; both failures end in the rollback below.
    const bool saved = deleted && delegate.saveContextQuietly(main, false);
    if (!saved) {
        // The rollback is processed before registration is switched on again, so it leaves no undo
        // step.
        main->rollback();
        main->processPendingChanges();
    }
    if (undo) {
        undo->enableUndoRegistration();
        // After a failure the records are back and the history still fits them, so it is kept.
        if (saved)
            undo->removeAllActions();
    }
    AppDelegate* target = &delegate;
    // Scheduled after a failure as well, because the automatic update was switched off in both
    // cases.
    Scheduler::shared().scheduleAfter(target, QStringLiteral("enableAutomaticUIUpdate"), 0.3,
                                      [target] { target->enableAutomaticUIUpdate(); });
    return saved;
}
