// The application delegate: the hub every view stands on. It owns the store stack and the
// main context, every save of the main context passes through it (analysis, save,
// refresh pass), and it holds the controllers other folders own, as nullable pointers
// (a refresh may run before any of them exists). It implements the data model's
// HVDelegate, so model operations save through it, the undo manager's save delegate, and
// the timer controller's host (calendar lock, panels, in-place edits).
//
// Its decisions live in plain classes it owns: the windows (AppWindows), quitting
// (QuitCoordinator), the maintenance tick (MaintenanceTick) and the launch's repair pass
// (LaunchRepairPass); the launch itself is LaunchSequence.
//
// It is constructible without a display and without any view: tests build it on a
// temporary data folder (AppPaths::setRootForTesting) and install fakes of the
// controllers. Main thread only.
#pragma once

#include "app/interfaces/ShellServices.h"
#include "app/interfaces/ViewFactories.h"
#include "app/launch/LaunchRepairPass.h"
#include "app/store/ChangeState.h"
#include "app/store/RefreshPass.h"
#include "app/store/SaveAnalysis.h"
#include "app/store/StoreReadGuard.h"
#include "app/store/StoreStack.h"
#include "model/queries/HVHistoryTotals.h"
#include "model/services/HVDelegate.h"
#include "platform/Alerts.h"
#include "timer/TimerControllerHost.h"
#include "util/undo/UndoSaveDelegate.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AfterFirstFrame;
class AppWindows;
class HistoryTotalsWorker;
class HVApplication;
class MaintenanceTick;
class PowerEvents;
class QuitCoordinator;

class HVCDPreferences;
class PersistentStoreCoordinator;
struct StoreError;

class AppDelegate : public QObject, public HVDelegate, public UndoSaveDelegate, public TimerControllerHost
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // ---- The store -----------------------------------------------------------------------
    // Builds the store stack (folder, coordinators, main context with its undo manager) on
    // the application's store (or `storePath`) and makes this delegate the main context's
    // delegate. On failure the error is shown and the
    // application terminates (terminate(), which tests replace); returns false then.
    bool buildStoreStack(const QString& storePath = QString());
    // Loads the preferences record (inserted and saved when missing) and the rounding flag.
    void loadPreferences();
    // The store stack has been built (its main context exists).
    bool hasStore() const { return m_stack.managedObjectContext() != nullptr; }

    HVManagedObjectContext* managedObjectContext() override;
    ManagedObjectContext* managedObjectContextV1() override;
    PersistentStoreCoordinator* persistentStoreCoordinator() const;
    // The second connection on the store, for work on other threads; built with the stack.
    PersistentStoreCoordinator* persistentStoreCoordinatorForBackground() const;
    HVUndoManager* undoManager() const;
    StoreStack& storeStack() { return m_stack; }
    // Read errors of the store (both connections, and the check of the file) and the hold
    // on saving until the user has seen one (see StoreReadGuard).
    StoreReadGuard& storeReadGuard() { return *m_readGuard; }
    // Checks the store's file on a worker (the launch, once the first window is up).
    void checkStoreInBackground();

    // ---- Saving --------------------------------------------------------------------------
    void saveContext(HVManagedObjectContext* context) override;
    // A context without changes saves nothing, and nothing is saved while a read error of
    // the store waits to be seen or into a store opened read-only (the changes stay and go
    // with the next save). With `andProcessObjects` the change analysis runs first; after a
    // successful save the refresh pass runs while automatic UI update is on.
    //
    // A failed save keeps the changes in the context and shows the save-error alert (from
    // the event loop, one at a time) with the reason: "Quit" ends the process with a
    // failure status, without the quit sequence; "Continue" goes on with the changes
    // unsaved, and every later save tries again with them.
    void saveContext_andProcessObjects(HVManagedObjectContext* context, bool andProcessObjects);
    // The same save without the save-error alert, for work that takes its changes back
    // itself when they cannot be kept; true when they reached the store.
    bool saveContextQuietly(HVManagedObjectContext* context, bool andProcessObjects)
    {
        return saveMainContextNow(context, andProcessObjects, true);
    }
    // Saves of the main context that failed or were refused so far: a change during which
    // the count grew is not in the store.
    quint64 failedSaveCount() const { return m_failedSaves; }
    // Why the last save of the main context did not reach the store; empty once one did.
    QString saveFailure() const { return m_saveFailure; }
    // Empty when a change made now would be saved; else why it would not be: the store is
    // read-only, a read error waits to be seen, or the changes a failed save left cannot be
    // saved now either (tried at once, quietly).
    QString whyChangesCannotBeKept();
    // The user's words for a store error of a save: a full disk and a read-only store are
    // called so, with the store's path; anything else is the store's message.
    static QString describeSaveFailure(const StoreError& error, const QString& storePath);
    // The analysis before a save (see SaveAnalysis).
    void processInsertedObjects(const ObjectList& inserted, const ObjectList& andDeletedObjects,
                                const ObjectList& andUpdatedObjects);

    // ---- Refreshing ----------------------------------------------------------------------
    void updateUI_inContext(HVManagedObjectContext* context);
    void calculateUpdates_inContext(HVManagedObjectContext* context);
    void updateEntireUI_inContext(HVManagedObjectContext* context) override;
    void disableAutomaticUIUpdate() { m_automaticUIUpdate = false; }
    void enableAutomaticUIUpdate();
    void enableAutomaticUIUpdateWithoutReload();
    bool automaticUIUpdate() const { return m_automaticUIUpdate; }

    ChangeState& changeState() { return m_state; }
    const ChangeState& changeState() const { return m_state; }

    // ---- HVDelegate ----------------------------------------------------------------------
    HVCDPreferences* cdPreferences() override { return m_cdPreferences; }
    bool roundingEnabled() const override { return m_roundingEnabled; }
    void setRoundingEnabled(bool enabled) { m_roundingEnabled = enabled; }
    MenubarControllerInterface* menubarController() override { return m_menubarController; }
    TimerControllerInterface* timerController() override { return m_timerController; }
    HVDatePickerManagerService* datePickerManager() override { return m_datePickerManager; }
    // The user-script hook of the application object (none until one is installed).
    bool userScriptFound() const override;
    void executeScriptForCommand(const QString& command, const QString& param) override;
    // The application object scripts reach (not owned; must outlive its use, nullptr removes it).
    HVApplication* applicationObject() const { return m_applicationObject; }
    void setApplicationObject(HVApplication* application) { m_applicationObject = application; }

    // ---- UndoSaveDelegate ----------------------------------------------------------------
    void saveMainContext() override;
    void rollbackMainContext() override;

    // ---- The controllers other folders own (null until installed) --------------------------
    // The set... functions install an object the caller keeps alive (tests); the adopt...
    // functions hand one over to the delegate (the launch), which then owns it until it is
    // destroyed, before the store.
    void setMenubarController(MenubarControllerInterface* controller) { m_menubarController = controller; }
    void setTimerController(TimerControllerInterface* controller) { m_timerController = controller; }
    PanelControllerInterface* panelController() const { return m_panelController; }
    void setPanelController(PanelControllerInterface* controller) { m_panelController = controller; }
    PreferencesControllerInterface* preferenceController() const { return m_preferenceController; }
    void setPreferenceController(PreferencesControllerInterface* controller) { m_preferenceController = controller; }
    ConsideredTasksInterface* consideredTasks() const { return m_consideredTasks; }
    void setConsideredTasks(ConsideredTasksInterface* tasks) { m_consideredTasks = tasks; }
    void setDatePickerManager(HVDatePickerManagerService* manager) { m_datePickerManager = manager; }
    // The main menu (the windows hide and show some of its items).
    MainMenuControllerInterface* mainMenuController() const { return m_mainMenuController; }
    void setMainMenuController(MainMenuControllerInterface* controller) { m_mainMenuController = controller; }
    // The add-timing popover shared by the task lists, while it exists.
    AddTimingPopoverInterface* addTimingPopover() const { return m_addTimingPopover; }
    void setAddTimingPopover(AddTimingPopoverInterface* popover) { m_addTimingPopover = popover; }
    void adoptTimerController(std::unique_ptr<TimerControllerInterface> controller);
    void adoptMenubarController(std::unique_ptr<MenubarControllerInterface> controller);
    void adoptPanelController(std::unique_ptr<PanelControllerInterface> controller);
    void adoptConsideredTasks(std::unique_ptr<ConsideredTasksInterface> tasks);

    // How the controllers and windows of other folders are made (empty: none yet).
    const ViewFactories& viewFactories() const { return m_viewFactories; }
    void setViewFactories(ViewFactories factories) { m_viewFactories = std::move(factories); }

    // ---- Launch state ----------------------------------------------------------------------
    // The calendar lock: while set, timers neither start nor stop and the main window does
    // not open.
    bool codds() const { return m_codds; }
    void setCodds(bool locked) { m_codds = locked; }
    // False while the launch runs: the panel toggle is refused.
    bool allowTogglePanel() const { return m_allowTogglePanel; }
    void setAllowTogglePanel(bool allow) { m_allowTogglePanel = allow; }
    qint64 bundleVersion() const { return m_bundleVersion; }
    void setBundleVersion(qint64 version) { m_bundleVersion = version; }
    // Resets the launch's initial state (the change state, the switches, the lock).
    void resetLaunchState();

    // The launch's repair pass: started once, kept (its context goes when it ends).
    LaunchRepairPass& startRepairPass(QList<LaunchRepairPass::Repair> repairs, std::function<void()> finished = {},
                                      LaunchRepairPass::Mode mode = LaunchRepairPass::Mode::ProbeFirst);
    LaunchRepairPass* repairPass() const { return m_repairPass.get(); }
    // The worker that sums the history for the all-time totals (HistoryTotalsWorker.h).
    void startHistoryTotals(HVHistoryTotals::Window window);
    HistoryTotalsWorker* historyTotalsWorker() const { return m_historyTotals.get(); }
    // The launch's workers (the repair pass, then the history's worker when `history` is
    // given, which first brings in the window the launch left unread) start once the
    // launch's first frame is on screen (AfterFirstFrame), never while
    // a quit is under way; a quit that ends the application first drops them.
    void startLaunchWorkAfterFirstFrame(QList<LaunchRepairPass::Repair> repairs, LaunchRepairPass::Mode mode,
                                        std::optional<HVHistoryTotals::Window> history);
    // Whether that start is still to come.
    bool launchWorkPending() const;
    // Stops the repair pass and the history's worker where they are, or drops their start
    // (the application quits): nothing they found is kept, and both run again at the next
    // launch.
    void cancelBackgroundWork();

    // The screens are watched from the launch until the end: a change moves an attached
    // panel back under the status item. Nothing without a GUI application.
    void startWatchingDisplays();
    void stopWatchingDisplays();
    // The screens changed.
    void displayReconfigured();

    // ---- Windows (AppWindows) ------------------------------------------------------------
    AppWindows& windows() { return *m_windows; }
    void launchPreferencePanelWithFirstID(PreferencePane pane);
    void showAboutWindow();
    void togglePanel();
    void openMainWindow();
    void closeMainWindow();
    bool mainWindowIsOpen() const { return m_mainWindowIsOpen; }
    void setMainWindowIsOpen(bool open) { m_mainWindowIsOpen = open; }
    bool allowCloseMainWindow() const;
    void setAllowCloseMainWindow(bool allow);
    // The panel opens under this view (the panel controller's delegate question).
    StatusItemViewInterface* statusItemViewForPanelController();
    // Another start of the program asked this one to show itself: the main window comes
    // to the front when it is open, else the panel opens.
    void activateFromOutside();

    // ---- Quitting and the maintenance tick ------------------------------------------------
    QuitCoordinator& quitCoordinator() { return *m_quit; }
    // Follows the system's shutdown: a delay lock is taken now, and when the shutdown comes
    // the application saves and ends (QuitCoordinator::computerWillShutdownRestartLogout),
    // then releases the lock; a cancelled shutdown takes it again. `events` (not owned)
    // must outlive the delegate or be destroyed before it; nullptr stops following.
    void watchPowerEvents(PowerEvents* events);
    MaintenanceTick& maintenanceTick() { return *m_maintenance; }

    // ---- TimerControllerHost ---------------------------------------------------------------
    bool calendarLocked() const override { return m_codds; }
    TimerAddNoteRequests* addNoteController() override;
    TimerIdlePanel* idleTimePanel() override;
    void endInPlaceEditing() override;

    // ---- Ending the process ----------------------------------------------------------------
    // Ends the process at once with `status` (no quit sequence). Tests replace it.
    using Terminator = std::function<void(int status)>;
    void setTerminator(Terminator terminator) { m_terminate = std::move(terminator); }
    void terminate(int status);

    // The alert of a start on a store that may not be written: open it read-only, or quit.
    static AlertRequest readOnlyStoreAlert(const QString& storePath);
    // The texts of the save-error alert for `errorDescription` (shown by presentSaveError).
    static AlertRequest saveErrorAlert(const QString& errorDescription);
    // Shows the save-error alert (unless one is up) and ends the process when the user
    // chooses "Quit".
    void presentSaveError(const QString& errorDescription);

    // The support address named in the alerts.
    static const QString kSupportAddress;

private:
    RefreshTargets refreshTargets() const;
    SaveAnalysisInputs analysisInputs() const;
    void presentStoreFailure(const StoreStack::Failure& failure);
    // Counts a save that did not reach the store and keeps its reason.
    void noteFailedSave(const QString& reason);
    bool saveMainContextNow(HVManagedObjectContext* context, bool andProcessObjects, bool quietly);

    StoreStack m_stack;
    ChangeState m_state;
    HVCDPreferences* m_cdPreferences = nullptr;
    bool m_roundingEnabled = false;
    bool m_automaticUIUpdate = true;
    bool m_mainWindowIsOpen = false;
    bool m_saveErrorShowing = false;
    quint64 m_failedSaves = 0;
    QString m_saveFailure;
    bool m_codds = false;
    bool m_allowTogglePanel = true;
    qint64 m_bundleVersion = 0;
    ViewFactories m_viewFactories;
    QList<QMetaObject::Connection> m_displayConnections;
    QList<QMetaObject::Connection> m_powerConnections;

    MenubarControllerInterface* m_menubarController = nullptr;
    TimerControllerInterface* m_timerController = nullptr;
    PanelControllerInterface* m_panelController = nullptr;
    PreferencesControllerInterface* m_preferenceController = nullptr;
    ConsideredTasksInterface* m_consideredTasks = nullptr;
    HVDatePickerManagerService* m_datePickerManager = nullptr;
    MainMenuControllerInterface* m_mainMenuController = nullptr;
    AddTimingPopoverInterface* m_addTimingPopover = nullptr;
    HVApplication* m_applicationObject = nullptr;
    Terminator m_terminate;

    // Owned objects, destroyed before the store stack (declared after it). The repair pass
    // goes first of all (its worker may still hand work to the main context).
    std::unique_ptr<ConsideredTasksInterface> m_ownedConsideredTasks;
    std::unique_ptr<TimerControllerInterface> m_ownedTimerController;
    std::unique_ptr<MenubarControllerInterface> m_ownedMenubarController;
    std::unique_ptr<PanelControllerInterface> m_ownedPanelController;
    std::unique_ptr<AppWindows> m_windows;
    std::unique_ptr<QuitCoordinator> m_quit;
    std::unique_ptr<MaintenanceTick> m_maintenance;
    std::unique_ptr<AfterFirstFrame> m_launchWorkStart;
    std::unique_ptr<LaunchRepairPass> m_repairPass;
    std::unique_ptr<HistoryTotalsWorker> m_historyTotals;
    // After the store stack: destroyed before it (it waits for its check of the file).
    std::unique_ptr<StoreReadGuard> m_readGuard;
};
