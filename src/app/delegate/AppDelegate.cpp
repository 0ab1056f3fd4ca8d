/*
 * Ties the application's parts together: it owns the store stack, the controllers, the windows and
 * the launch workers, and passes calls between them. A save enters through saveContext(), is
 * analysed into m_state, goes to the store and, while m_automaticUIUpdate is on, ends in a refresh
 * pass that reads the same m_state. A failed save leaves its reason in m_saveFailure and its
 * changes in the context, so a later save can still write them. buildStoreStack() has to succeed
 * before preferences are loaded or background work is started, because these take their contexts
 * and coordinators from the stack. Fatal paths end in terminate(), whose action is replaceable and
 * may therefore return.
 */
#include "app/delegate/AppDelegate.h"

#include "app/delegate/AppWindows.h"
#include "app/launch/AfterFirstFrame.h"
#include "app/launch/HistoryTotalsWorker.h"
#include "app/lifecycle/MaintenanceTick.h"
#include "app/lifecycle/PowerEvents.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "app/scripting/HVApplication.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVUndoManager.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Alerts.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <cstdlib>

const QString AppDelegate::kSupportAddress = QStringLiteral("support@horavant.org");

namespace {
// One key for the scheduled save alert, so that a later failure can cancel the alert an earlier
// one scheduled for the same delegate.
const QString kSaveErrorKey = QStringLiteral("presentSaveError");

// std::_Exit runs no destructors and no atexit handlers and need not flush the C streams, hence
// the two flushes first; without them the last log lines could be lost. Nothing in the context is
// saved on this way out.
void endProcessNow(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
} // namespace

// The windows, the quit coordinator and the maintenance tick receive a reference to an object
// still being built. The guard's two actions capture `this` and look up the context only when they
// run, as the stack is not built yet at this point.
AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), m_terminate(endProcessNow), m_windows(std::make_unique<AppWindows>(*this)),
      m_quit(std::make_unique<QuitCoordinator>(*this)), m_maintenance(std::make_unique<MaintenanceTick>(*this)),
      m_readGuard(std::make_unique<StoreReadGuard>(
          StoreReadGuard::Actions{[this] { saveContext(managedObjectContext()); }, [this](int s) { terminate(s); }}))
{
    HVDelegate::setApplicationDelegate(this);
}

AppDelegate::~AppDelegate()
{
    // Scheduled calls, such as the save alert, capture `this`, so they are dropped before any
    // member goes.
    Scheduler::shared().cancelAll(this);
    stopWatchingDisplays();
    for (const QMetaObject::Connection& connection : std::as_const(m_powerConnections))
        disconnect(connection);
    // The workers first (cancelled, so neither waits for the other's end), then what the
    // delegate's own objects reach, then the controllers, all before the store stack.
    cancelBackgroundWork();
    m_launchWorkStart.reset();
    m_repairPass.reset();
    m_historyTotals.reset();
    m_maintenance.reset();
    m_quit.reset();
    m_windows.reset();
    // The plain pointer is cleared before its owner destroys the controller, here and for the
    // three below: code that the destruction calls back into then finds null and not a
    // half-destroyed object.
    m_panelController = nullptr;
    m_ownedPanelController.reset();
    m_menubarController = nullptr;
    m_ownedMenubarController.reset();
    m_timerController = nullptr;
    m_ownedTimerController.reset();
    m_consideredTasks = nullptr;
    m_ownedConsideredTasks.reset();
    // Another delegate may have registered itself since; its registration must survive the end of
    // this one.
    if (HVDelegate::applicationDelegate() == this)
        HVDelegate::setApplicationDelegate(nullptr);
}

// ---- Owned controllers, launch state --------------------------------------------------------

void AppDelegate::adoptTimerController(std::unique_ptr<TimerControllerInterface> controller)
{
    // The owner keeps the controller alive, while the rest of the class uses the plain pointer and
    // tests it for null. Adopting null leaves both empty.
    m_ownedTimerController = std::move(controller);
    m_timerController = m_ownedTimerController.get();
}

void AppDelegate::adoptMenubarController(std::unique_ptr<MenubarControllerInterface> controller)
{
    m_ownedMenubarController = std::move(controller);
    m_menubarController = m_ownedMenubarController.get();
}

void AppDelegate::adoptPanelController(std::unique_ptr<PanelControllerInterface> controller)
{
    m_ownedPanelController = std::move(controller);
    m_panelController = m_ownedPanelController.get();
}

void AppDelegate::adoptConsideredTasks(std::unique_ptr<ConsideredTasksInterface> tasks)
{
    m_ownedConsideredTasks = std::move(tasks);
    m_consideredTasks = m_ownedConsideredTasks.get();
}

void AppDelegate::resetLaunchState()
{
    m_state = ChangeState();
    m_allowTogglePanel = false;
    m_automaticUIUpdate = true;
    m_codds = false;
}

void AppDelegate::startLaunchWorkAfterFirstFrame(QList<LaunchRepairPass::Repair> repairs, LaunchRepairPass::Mode mode,
                                                 std::optional<HVHistoryTotals::Window> history)
{
    // The work runs after this function has returned, so the repairs, the mode and the window are
    // captured by value. The repairs start first; without a history window they are the only work.
    // The second callable lets the starter ask whether a quit is under way.
    m_launchWorkStart = std::make_unique<AfterFirstFrame>(
        [this, repairs = std::move(repairs), mode, history] {
            startRepairPass(repairs, {}, mode);
            if (history)
                startHistoryTotals(*history);
        },
        [this] { return m_quit->quitUnderWay(); });
}

bool AppDelegate::launchWorkPending() const
{
    return m_launchWorkStart && m_launchWorkStart->isPending();
}

void AppDelegate::cancelBackgroundWork()
{
    // Each of the three objects exists only once its work was asked for, hence the null tests.
    // They are cancelled but kept; the destructor resets them afterwards.
    if (m_launchWorkStart)
        m_launchWorkStart->cancel();
    if (m_repairPass)
        m_repairPass->cancel();
    if (m_historyTotals)
        m_historyTotals->cancel();
}

void AppDelegate::startHistoryTotals(HVHistoryTotals::Window window)
{
    // The new worker is constructed before the assignment destroys a previous one. It gets the
    // main context as well as the background coordinator, so the store stack must outlive it.
    m_historyTotals = std::make_unique<HistoryTotalsWorker>(managedObjectContext(),
                                                           persistentStoreCoordinatorForBackground(), this);
    m_historyTotals->start(window);
}

LaunchRepairPass& AppDelegate::startRepairPass(QList<LaunchRepairPass::Repair> repairs, std::function<void()> finished,
                                               LaunchRepairPass::Mode mode)
{
    // The pass is stored before it starts, so a `finished` that runs early already finds it in
    // m_repairPass. The returned reference is valid until the next call or the delegate's end, as
    // both destroy the pass.
    m_repairPass = std::make_unique<LaunchRepairPass>(*this, std::move(repairs), mode);
    m_repairPass->start(std::move(finished));
    return *m_repairPass;
}

void AppDelegate::startWatchingDisplays()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A non-empty list means the displays are already watched; a second round would call
    // displayReconfigured() twice for one change. With a plain QCoreApplication there are no
    // screens to watch.
    if (!app || !m_displayConnections.isEmpty())
        return;
    // Captured by value in the screenAdded handler below, because it is needed long after this
    // function has returned. With two screens the list holds 2 × 2 + 3 = 7 connections; plugging
    // in a third makes it 9.
    const auto watchScreen = [this](QScreen* screen) {
        m_displayConnections.append(
            connect(screen, &QScreen::geometryChanged, this, &AppDelegate::displayReconfigured));
        m_displayConnections.append(
            connect(screen, &QScreen::availableGeometryChanged, this, &AppDelegate::displayReconfigured));
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    m_displayConnections.append(connect(app, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* s) {
        watchScreen(s);
        displayReconfigured();
    }));
    m_displayConnections.append(
        connect(app, &QGuiApplication::screenRemoved, this, &AppDelegate::displayReconfigured));
    m_displayConnections.append(
        connect(app, &QGuiApplication::primaryScreenChanged, this, &AppDelegate::displayReconfigured));
}

void AppDelegate::stopWatchingDisplays()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_displayConnections))
        disconnect(connection);
    // Emptying the list is also what allows startWatchingDisplays() to connect again.
    m_displayConnections.clear();
}

void AppDelegate::displayReconfigured()
{
    if (m_panelController)
        m_panelController->reposition();
}

// ---- Quitting ------------------------------------------------------------------------------

void AppDelegate::watchPowerEvents(PowerEvents* events)
{
    // Connections to an earlier object go first, so one shutdown is not handled twice. Passing
    // null, or an object that is not available, therefore just ends the watching.
    for (const QMetaObject::Connection& connection : std::as_const(m_powerConnections))
        disconnect(connection);
    m_powerConnections.clear();
    if (!events || !events->isAvailable())
        return;
    // The delay is taken in advance, not when the shutdown is announced: by then it would be too
    // late to ask for time.
    events->takeDelay(PowerEvents::Delay::Shutdown);
    m_powerConnections.append(connect(events, &PowerEvents::prepareForShutdown, this, [this, events](bool start) {
        // `start` is false when an announced shutdown does not take place. The delay was given
        // back on the announcement, so it is taken again for the next one.
        if (!start) {
            events->takeDelay(PowerEvents::Delay::Shutdown);
            return;
        }
        // The quit work has to return before the delay is released, since after the release the
        // system no longer waits for this process.
        m_quit->computerWillShutdownRestartLogout();
        events->releaseDelay(PowerEvents::Delay::Shutdown);
    }));
    // Once the object is gone its connections are dead, and only the handles are left to drop.
    m_powerConnections.append(connect(events, &QObject::destroyed, this, [this] { m_powerConnections.clear(); }));
}

// ---- Windows --------------------------------------------------------------------------------

void AppDelegate::launchPreferencePanelWithFirstID(PreferencePane pane)
{
    m_windows->launchPreferencePanelWithFirstID(pane);
}

void AppDelegate::showAboutWindow()
{
    m_windows->showAboutWindow();
}

void AppDelegate::togglePanel()
{
    m_windows->togglePanel();
}

void AppDelegate::openMainWindow()
{
    m_windows->openMainWindow();
}

void AppDelegate::closeMainWindow()
{
    m_windows->closeMainWindow();
}

bool AppDelegate::allowCloseMainWindow() const
{
    return m_windows->allowCloseMainWindow();
}

void AppDelegate::setAllowCloseMainWindow(bool allow)
{
    m_windows->setAllowCloseMainWindow(allow);
}

StatusItemViewInterface* AppDelegate::statusItemViewForPanelController()
{
    return m_menubarController ? m_menubarController->statusItemView() : nullptr;
}

void AppDelegate::activateFromOutside()
{
    // An open main window wins over the panel. The panel is toggled only while hidden, because
    // toggling a visible one would close it, the opposite of what was asked.
    if (m_mainWindowIsOpen) {
        openMainWindow();
        return;
    }
    if (!m_panelController) {
        qInfo() << "Asked to show itself: there is no menu-bar panel in this version yet";
        return;
    }
    if (!m_panelController->isPanelVisible())
        togglePanel();
}

// ---- TimerControllerHost --------------------------------------------------------------------

TimerAddNoteRequests* AppDelegate::addNoteController()
{
    return m_panelController ? m_panelController->addNoteController() : nullptr;
}

TimerIdlePanel* AppDelegate::idleTimePanel()
{
    return m_panelController ? m_panelController->idleTimePanel() : nullptr;
}

void AppDelegate::endInPlaceEditing()
{
    // m_windows is tested because the destructor resets it before the controllers, and a
    // controller may still call in here while it is destroyed.
    if (MainWindowControllerInterface* mainWindow = m_windows ? m_windows->mainWindowController() : nullptr)
        mainWindow->endInPlaceEditing();
}

// ---- The store ------------------------------------------------------------------------------

bool AppDelegate::buildStoreStack(const QString& storePath)
{
    // Returns false when the launch must not go on. The `return false` after terminate() matters:
    // with a replaced or empty m_terminate the call comes back, and the caller must not continue
    // without a usable store.
    StoreStack::Failure failure;
    if (!m_stack.build(&failure, storePath)) {
        presentStoreFailure(failure);
        return false;
    }
    m_stack.managedObjectContext()->setDelegate(this);
    m_stack.undoManager()->setSaveDelegate(this);
    // Both coordinators are watched before any alert below appears, so a read error met while one
    // is open already reaches the guard.
    m_readGuard->watch(m_stack.persistentStoreCoordinator());
    m_readGuard->watch(m_stack.persistentStoreCoordinatorForBackground());
    // A journal of another store was set aside: the user learns which file it is now.
    if (const StoreError notice = m_stack.persistentStoreCoordinator()->openingNotice())
        Alerts::shared().runModal(StoreReadGuard::journalSetAsideAlert(notice));
    // A store that may not be written opens read-only, if the user wants it so.
    if (!m_stack.readOnlyReason().isEmpty()) {
        qWarning().noquote() << "Store:" << m_stack.readOnlyReason();
        // Answer 0 is the first button of readOnlyStoreAlert(), "Open Read-Only"; any other answer
        // ends the application.
        if (Alerts::shared().runModal(readOnlyStoreAlert(m_stack.persistentStoreCoordinator()->storePath())) != 0) {
            terminate(EXIT_FAILURE);
            return false;
        }
    }
    return true;
}

AlertRequest AppDelegate::readOnlyStoreAlert(const QString& storePath)
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = tr("The data file is read-only: changes cannot be saved.");
    request.informativeText =
        QDir::toNativeSeparators(storePath) + QStringLiteral("\n\n")
        + tr("Horavant can open it read-only: you see your data, and every change is refused. To make changes "
             "again, allow writing to the file and its folder (or mount the disk for writing), then start "
             "Horavant again.");
    // The order is a contract with buildStoreStack(), which takes index 0 as consent. In
    // saveErrorAlert() it is the other way round: there index 0 quits.
    request.buttons = {tr("Open Read-Only"), tr("Quit")};
    return request;
}

void AppDelegate::checkStoreInBackground()
{
    m_readGuard->checkFileInBackground(m_stack.persistentStoreCoordinatorForBackground());
}

void AppDelegate::presentStoreFailure(const StoreStack::Failure& failure)
{
    qCritical().noquote() << "Store:" << failure.message << failure.informativeText;
    Alerts::shared().runModal({QStringLiteral("Horavant"), failure.message, failure.informativeText, QString(), {}});
    Alerts::shared().runModal({QStringLiteral("Horavant"), tr("Failed to initialize the store"),
                               tr("There was an error building up the data file."), QString(), {}});
    terminate(EXIT_FAILURE);
}

void AppDelegate::loadPreferences()
{
    // Without a context the preferences and the rounding flag keep their values. The flag is a
    // cached answer that the refresh passes use, so it has to be read again when a task's rounding
    // changes.
    HVManagedObjectContext* context = managedObjectContext();
    if (!context)
        return;
    m_cdPreferences = HVCDPreferences::getPreferences_inContext(context);
    m_roundingEnabled = HVCDTask::anyTaskHasRoundingEnabled_inContext(context);
}

HVManagedObjectContext* AppDelegate::managedObjectContext()
{
    return m_stack.managedObjectContext();
}

ManagedObjectContext* AppDelegate::managedObjectContextV1()
{
    return m_stack.managedObjectContextV1();
}

PersistentStoreCoordinator* AppDelegate::persistentStoreCoordinator() const
{
    return m_stack.persistentStoreCoordinator();
}

PersistentStoreCoordinator* AppDelegate::persistentStoreCoordinatorForBackground() const
{
    return m_stack.persistentStoreCoordinatorForBackground();
}

HVUndoManager* AppDelegate::undoManager() const
{
    return m_stack.undoManager();
}

// ---- Saving ---------------------------------------------------------------------------------

void AppDelegate::saveContext(HVManagedObjectContext* context)
{
    saveContext_andProcessObjects(context, true);
}

void AppDelegate::saveContext_andProcessObjects(HVManagedObjectContext* context, bool andProcessObjects)
{
    // A context without changes returns here, so it causes no analysis, no refresh and no change
    // to the failure record.
    if (!context || !context->hasChanges())
        return;
    // Compares with the thread this object lives in. Off that thread, failures are only logged:
    // m_saveFailure, m_state and the alert belong to the main thread and are left alone.
    if (QThread::currentThread() != thread()) {
        // A worker's private context (none of the launch's repairs saves through here, but
        // a model operation might): a plain save; the analysis and the refresh pass are
        // the main context's and run on the main thread.
        if (m_readGuard->savesHeld()) {
            qWarning() << "Not saving: a read error of the store has not been seen yet";
            return;
        }
        StoreError error;
        if (!context->save(&error))
            qWarning().noquote() << "Saving a worker's context failed:" << error.message;
        return;
    }
    saveMainContextNow(context, andProcessObjects, false);
}

// Returns true only when the store took the changes. `quietly` suppresses the alert, not the
// bookkeeping: a quiet failure is still counted and its reason kept, and a quiet success still
// refreshes the interface. Both refusals, for a waiting read error and for a read-only store, come
// before the analysis, so a save that cannot happen leaves m_state untouched.
bool AppDelegate::saveMainContextNow(HVManagedObjectContext* context, bool andProcessObjects, bool quietly)
{
    if (m_readGuard->savesHeld()) {
        qWarning() << "Not saving: a read error of the store has not been seen yet";
        noteFailedSave(tr("A read error of the data file waits for an answer."));
        return false;
    }
    const auto failed = [&](const QString& description) {
        noteFailedSave(description);
        if (!quietly) {
            // Several failures in one turn show one alert, with the last reason.
            Scheduler::shared().cancel(this, kSaveErrorKey);
            // A delay of 0 moves the alert out of the running save, so the modal alert does not
            // open in the middle of the caller's change. The description is copied into the
            // callable because this frame is gone by then.
            Scheduler::shared().scheduleAfter(this, kSaveErrorKey, 0,
                                              [this, description] { presentSaveError(description); });
        }
        return false;
    };
    if (!m_stack.readOnlyReason().isEmpty())
        return failed(m_stack.readOnlyReason());
    if (andProcessObjects) {
        // Pending changes are folded in first so that the three lists are complete, and the lists
        // are read before the save, while the context still holds them as changes.
        context->processPendingChanges();
        processInsertedObjects(context->insertedObjects(), context->deletedObjects(), context->updatedObjects());
    }
    StoreError error;
    if (!context->save(&error)) {
        const PersistentStoreCoordinator* coordinator = m_stack.persistentStoreCoordinator();
        const QString description = describeSaveFailure(error, coordinator ? coordinator->storePath() : QString());
        qCritical().noquote() << "Saving failed:" << description;
        return failed(description);
    }
    // Only the reason is cleared, not m_failedSaves, which goes on counting failures across
    // recoveries.
    if (!m_saveFailure.isEmpty()) {
        qInfo() << "Saving works again: the changes kept since the failed save are in the store";
        m_saveFailure.clear();
    }
    // While automatic updates are off, what the analysis recorded stays in m_state for a later
    // pass.
    if (m_automaticUIUpdate)
        updateUI_inContext(context);
    return true;
}

void AppDelegate::noteFailedSave(const QString& reason)
{
    // Three failures in a row raise the counter by 3 but leave only the third reason.
    ++m_failedSaves;
    m_saveFailure = reason;
}

// Empty means that a change may go ahead. This is more than a query: when changes are left from a
// failed save, it tries to save them now. If the disk was full and has room again, the retry
// writes them, clears m_saveFailure and the answer is empty; if it is still full, the answer is
// the new disk-full text and no alert appears. The two standing obstacles are tested first, so
// asking during them does not count as another failed save.
QString AppDelegate::whyChangesCannotBeKept()
{
    if (m_readGuard->savesHeld())
        return tr("A read error of the data file waits for an answer.");
    if (!m_stack.readOnlyReason().isEmpty())
        return m_stack.readOnlyReason();
    HVManagedObjectContext* context = managedObjectContext();
    if (m_saveFailure.isEmpty() || !context || !context->hasChanges())
        return QString(); // nothing left over: the change's own save will tell
    return saveMainContextNow(context, true, true) ? QString() : m_saveFailure;
}

QString AppDelegate::describeSaveFailure(const StoreError& error, const QString& storePath)
{
    // The first match decides: disk full, then read-only, then the store's own message, and a
    // general sentence when that is empty, so the result is never blank for an unnamed error. Only
    // the disk-full text uses the native path; readOnlyMessage() gets the path as it came.
    const QString path = QDir::toNativeSeparators(storePath);
    if (error.isDiskFull())
        return tr("The disk is full: changes cannot be saved until there is room (the data file is %1).").arg(path);
    if (error.isReadOnly())
        return StoreStack::readOnlyMessage(storePath);
    return error.message.isEmpty() ? tr("The data could not be saved.") : error.message;
}

void AppDelegate::processInsertedObjects(const ObjectList& inserted, const ObjectList& andDeletedObjects,
                                         const ObjectList& andUpdatedObjects)
{
    // The findings go into m_state, which the next refresh pass reads; the inputs are gathered
    // anew for each analysis.
    SaveAnalysis::processInsertedObjects(m_state, inserted, andDeletedObjects, andUpdatedObjects, analysisInputs());
}

AlertRequest AppDelegate::saveErrorAlert(const QString& errorDescription)
{
    AlertRequest request;
    request.title = QStringLiteral("Horavant");
    request.message = tr("There was a problem saving to the database.");
    request.informativeText =
        tr("Don't worry it's not your fault! ") + QStringLiteral("\n\n") + errorDescription + QStringLiteral("\n\n")
        + tr("Continue keeps your changes in Horavant without saving them: they are saved as soon as a save "
             "succeeds. Quit ends Horavant now, and they are lost.")
        + QStringLiteral("\n\n")
        + tr("Before you restart Horavant, please keep the error information below. You can contact the developer "
             "and send the report and/or the error information below to ")
        + kSupportAddress + tr(". Thank you!");
    request.detail = errorDescription;
    // presentSaveError() relies on this order: 0 is Quit, 1 is Continue.
    request.buttons = {tr("Quit"), tr("Continue")};
    return request;
}

void AppDelegate::presentSaveError(const QString& errorDescription)
{
    // One alert at a time: saves that fail while it is up are told by it.
    if (m_saveErrorShowing)
        return;
    // The flag is needed because the application keeps running events while the alert is up, and a
    // save that fails then would otherwise open a second alert over the first.
    m_saveErrorShowing = true;
    const int answer = Alerts::shared().runModal(saveErrorAlert(errorDescription));
    m_saveErrorShowing = false;
    // Only an explicit Continue goes on; the changes are still in the context, as nothing rolled
    // them back. Any other answer ends the process, and they are lost.
    if (answer == 1) {
        qWarning().noquote() << "Going on with unsaved changes:" << errorDescription;
        return;
    }
    qCritical().noquote() << "Unresolved error" << errorDescription;
    terminate(EXIT_FAILURE);
}

void AppDelegate::terminate(int status)
{
    // May return, depending on the action held in m_terminate, so callers must not count on the
    // process having ended.
    if (m_terminate)
        m_terminate(status);
}

// ---- Refreshing -----------------------------------------------------------------------------

RefreshTargets AppDelegate::refreshTargets() const
{
    // Built anew for each pass, so controllers adopted or dropped since the last one are seen. The
    // pointers are borrowed and should not be kept beyond the pass.
    RefreshTargets t;
    t.mainContext = m_stack.managedObjectContext();
    t.menubarController = m_menubarController;
    t.panelController = m_panelController;
    t.timerController = m_timerController;
    t.preferenceController = m_preferenceController;
    t.consideredTasks = m_consideredTasks;
    t.mainWindowIsOpen = m_mainWindowIsOpen;
    return t;
}

SaveAnalysisInputs AppDelegate::analysisInputs() const
{
    SaveAnalysisInputs in;
    in.now = Clock::shared().now();
    in.mainWindowIsOpen = m_mainWindowIsOpen;
    in.selectionState = HVUserDefaults2::selectionState();
    in.consideredTasks = m_consideredTasks;
    return in;
}

void AppDelegate::updateUI_inContext(HVManagedObjectContext* context)
{
    RefreshPass::updateUI_inContext(m_state, m_roundingEnabled, context, refreshTargets());
}

void AppDelegate::calculateUpdates_inContext(HVManagedObjectContext* context)
{
    RefreshPass::calculateUpdates_inContext(m_state, context, refreshTargets());
}

void AppDelegate::updateEntireUI_inContext(HVManagedObjectContext*)
{
    // The context argument is ignored; the pass works with the main context from refreshTargets().
    RefreshPass::updateEntireUI_inContext(m_roundingEnabled, refreshTargets());
}

void AppDelegate::enableAutomaticUIUpdate()
{
    HVManagedObjectContext* context = managedObjectContext();
    // Read again before the refresh, which uses it: tasks may have changed while updates were off.
    // Without a context it becomes false.
    m_roundingEnabled = context && HVCDTask::anyTaskHasRoundingEnabled_inContext(context);
    if (m_panelController)
        m_panelController->reloadAllTaskRows();
    // These flags are set by hand because the saves made in the meantime skipped their refresh,
    // and this one pass has to make up for them.
    m_state.updateStatusIconTime = true;
    m_state.updateMenuBarTotalTime = true;
    m_state.redrawDatePicker = true;
    m_state.redrawDataDisplay = true;
    m_state.reloadTaskNames = true;
    updateUI_inContext(context);
    // Switched on last, so a save made during the refresh above does not start another pass inside
    // it.
    m_automaticUIUpdate = true;
}

void AppDelegate::enableAutomaticUIUpdateWithoutReload()
{
    // Brings only the rounding flag up to date. Nothing is redrawn here; marks already in m_state
    // wait for the next pass.
    HVManagedObjectContext* context = managedObjectContext();
    m_roundingEnabled = context && HVCDTask::anyTaskHasRoundingEnabled_inContext(context);
    m_automaticUIUpdate = true;
}

// ---- The user script (the application object's hook) ----------------------------------------------

bool AppDelegate::userScriptFound() const
{
    return m_applicationObject && m_applicationObject->userScriptFound();
}

void AppDelegate::executeScriptForCommand(const QString& command, const QString& param)
{
    if (m_applicationObject)
        m_applicationObject->executeScriptForCommand(command, param);
}

// ---- UndoSaveDelegate -----------------------------------------------------------------------

void AppDelegate::saveMainContext()
{
    // Called by the undo manager, which buildStoreStack() gave this object as its save delegate.
    // It takes the ordinary path, so a failure here brings up the same alert.
    saveContext(managedObjectContext());
}

void AppDelegate::rollbackMainContext()
{
    // Also discards changes kept since a failed save. m_saveFailure stays set, but
    // whyChangesCannotBeKept() ignores it while the context has no changes.
    if (HVManagedObjectContext* context = managedObjectContext())
        context->rollback();
}
