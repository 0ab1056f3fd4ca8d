#include "exchange/csvimport/CsvImportRun.h"

#include "app/AppDelegate.h"
#include "exchange/csvimport/ModelCsvImportTarget.h"
#include "model/HVCDTask.h"
#include "model/HVCDTimingSet.h"
#include "model/HVManagedObjectContext.h"
#include "model/HVUndoManager.h"
#include "util/HVCalendar.h"

#include <QDebug>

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
    if (m_running || !main)
        return false;
    m_running = true;
    m_maximum = snapshot.numberOfGoodRows;
    m_progress = std::make_shared<std::atomic<qint64>>(0);
    m_delegate.disableAutomaticUIUpdate();
    main->processPendingChanges();

    m_child = std::make_unique<HVManagedObjectContext>(ConcurrencyType::PrivateQueue, main);
    m_child->setDelegate(&m_delegate);
    HVManagedObjectContext* child = m_child.get();
    std::shared_ptr<std::atomic<qint64>> progress = m_progress;
    const QLocale locale;
    const Calendar calendar = HVCalendar::hvCalendar();
    m_progressTimer.start();
    emit progressChanged(0, m_maximum);
    child->perform([this, child, main, snapshot, progress, locale, calendar] {
        ModelCsvImportTarget target(child);
        CsvImportPass pass(target, snapshot.settings, locale, calendar, progress.get());
        QString error;
        const bool read = pass.run(snapshot.text, &error);
        const CsvImportPass::Counts counts = pass.counts();
        main->perform([this] { emit finishing(); });
        if (read) {
            HVCDTimingSet::fixTimingSetsAndTimings_inContext(child);
            HVCDTask::fixParentTaskTimingsAndArchive_inContext(child);
            HVCDTask::fixTaskChain_inContext(child);
            child->processPendingChanges();
        } else {
            child->reset();
        }
        main->perform([this, read, counts, error] {
            if (read)
                pushAndSave(counts);
            else
                finish(false, counts, error);
        });
    });
    return true;
}

void CsvImportRun::pushAndSave(const CsvImportPass::Counts& counts)
{
    if (m_beforePush)
        m_beforePush();
    HVManagedObjectContext* main = m_delegate.managedObjectContext();
    HVUndoManager* undo = m_delegate.undoManager();
    main->processPendingChanges();
    const qsizetype undoGroupsBefore = undo ? qsizetype(undo->numberOfUndoActions()) : 0;
    // Only registrations made inside a named group are kept: the group is opened and named
    // before the push.
    const bool grouped = undo && undo->isUndoRegistrationEnabled();
    if (grouped) {
        undo->beginUndoGrouping();
        undo->setActionName(kActionName);
    }
    StoreError pushError;
    bool pushed = false;
    HVManagedObjectContext* child = m_child.get();
    child->performAndWait([&] { pushed = child->save(&pushError); });
    main->processPendingChanges();
    if (grouped)
        undo->endUndoGrouping();
    const bool saved = pushed && m_delegate.saveContextQuietly(main, false);
    if (!saved) {
        main->rollback();
        main->processPendingChanges();
        if (undo && qsizetype(undo->numberOfUndoActions()) > undoGroupsBefore && undo->undoActionName() == kActionName)
            undo->popUndo();
    }
    finish(saved, counts, saved ? QString() : (!pushed ? pushError.message : m_delegate.saveFailure()));
}

void CsvImportRun::finish(bool success, const CsvImportPass::Counts& counts, const QString& detail)
{
    if (m_child) {
        HVManagedObjectContext* child = m_child.get();
        child->performAndWait([child] { child->reset(); });
        m_child.reset();
    }
    m_progressTimer.stop();
    emit progressChanged(progress(), m_maximum);
    m_running = false;
    if (!success)
        qWarning().noquote() << "The CSV import failed:" << detail;
    m_delegate.updateEntireUI_inContext(nullptr);
    m_delegate.enableAutomaticUIUpdateWithoutReload();
    Result result = describe(success, counts);
    result.detail = detail;
    emit finished(result);
}

CsvImportRun::Result CsvImportRun::describe(bool success, const CsvImportPass::Counts& counts)
{
    Result result;
    result.success = success;
    result.counts = counts;
    if (!success) {
        result.message = tr("There has been a problem during import.");
        result.informativeText = tr("No changes have been made.");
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
