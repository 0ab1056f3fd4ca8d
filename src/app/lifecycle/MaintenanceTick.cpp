/*
 * Housekeeping on the main context, driven by Scheduler callbacks registered for this object.
 * start() schedules fire(), which either runs reloadCloudData() directly or, while a modal dialog
 * or popup is up, sets m_deferred and polls with checkDeferred(). The flag and the polling entry
 * are set and cleared together, so at most one postponed run waits. How much a run does depends on
 * whether the application is active: the repairs are kept for the inactive state.
 */
#include "app/lifecycle/MaintenanceTick.h"
#include "platform/UndoRegistrationDisabler.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/ApplicationState.h"
#include "app/store/AppNotifications.h"
#include "model/records/HVCDOrigin.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QDebug>

namespace {
// Two keys, so the deferred polling can be cancelled while the main repeating tick goes on.
const QString kTickKey = QStringLiteral("reloadCloudData");
const QString kDeferredKey = QStringLiteral("deferredReloadCloudData");
} // namespace

MaintenanceTick::MaintenanceTick(AppDelegate& delegate) : m_delegate(delegate) {}

MaintenanceTick::~MaintenanceTick()
{
    Scheduler::shared().cancelAll(this);
}

void MaintenanceTick::start()
{
    if (m_started)
        return;
    m_started = true;
    // m_interval is read here only, so a setInterval() after this point has no effect on the
    // schedule.
    Scheduler::shared().scheduleRepeating(this, kTickKey, m_interval, [this] { fire(); });
}

bool MaintenanceTick::isScheduled() const
{
    return Scheduler::shared().isScheduled(this, kTickKey);
}

void MaintenanceTick::fire()
{
    // A dialog open from 1900 to 6900 seconds after start() meets the ticks at 1958, 3916 and
    // 5874, yet the work runs once, about a second after it closes.
    if (m_deferred)
        return; // one waiting tick is enough
    if (ApplicationState::shared().modalOrPopupShown()) {
        m_deferred = true;
        Scheduler::shared().scheduleRepeating(this, kDeferredKey, kDeferredCheckInterval, [this] { checkDeferred(); });
        return;
    }
    reloadCloudData();
}

void MaintenanceTick::checkDeferred()
{
    if (ApplicationState::shared().modalOrPopupShown())
        return;
    Scheduler::shared().cancel(this, kDeferredKey);
    m_deferred = false;
    reloadCloudData();
}

void MaintenanceTick::reloadCloudData()
{
    ++m_ticksRun;
    if (TimerControllerInterface* timer = m_delegate.timerController())
        timer->checkForAndHandleOvertimeTimings();
    const bool active = ApplicationState::shared().isActive();
    HVManagedObjectContext* context = m_delegate.managedObjectContext();
    HVUndoManager* undo = m_delegate.undoManager();
    if (context) {
        context->processPendingChanges();
        if (active) {
            UndoRegistrationDisabler disabler(undo);
            m_delegate.saveContext(context);
        } else {
            // The repairs below run with undo registration disabled, so older undo entries could
            // be replayed on data they no longer match.
            if (undo)
                undo->removeAllActions();
            bool timingSetsRepaired = false;
            {
                UndoRegistrationDisabler disabler(undo);
                timingSetsRepaired = HVCDTimingSet::fixTimingSetsAndTimings_inContext(context);
                HVCDTask::fixParentTaskTimingsAndArchive_inContext(context);
                HVCDOrigin::consolidateOrigins_inContext(context);
                HVCDTask::fixTaskChain_inContext(context);
                // Still inside the disabler's scope, so the repairs' changes are processed before
                // undo registration resumes.
                context->processPendingChanges();
                m_delegate.saveContext(context);
            }
            // Only the timing set repair reports a result; the other repairs alone trigger no
            // refresh of the views.
            if (timingSetsRepaired) {
                if (MenubarControllerInterface* menubar = m_delegate.menubarController())
                    if (StatusItemViewInterface* view = menubar->statusItemView())
                        view->recalculateTime();
                NotificationCenter::defaultCenter().post(AppNotifications::MenuBarNeedsToReloadTotalTime);
                NotificationCenter::defaultCenter().post(AppNotifications::HVRedrawDatePicker);
                if (PanelControllerInterface* panel = m_delegate.panelController())
                    panel->reloadAllTaskRows();
            }
        }
    }
    UserDefaults::standard().synchronize();
    // Reached without a context too, like the writing of the defaults above.
    if (HVUserDefaults2::autoBackupEnabled()) {
        if (m_backup) {
            m_backup(false);
        } else if (!m_reportedNoBackup) {
            m_reportedNoBackup = true;
            qInfo() << "Automatic backups are on, but no backup is built into this version yet";
        }
    }
}
