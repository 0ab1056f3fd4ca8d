// The application delegate: the hub every view stands on. It owns the store stack and the
// main context, every save of the main context passes through it (analysis, save,
// refresh pass), and it holds the controllers other folders own, as nullable pointers
// (a refresh may run before any of them exists). It implements the data model's
// HVDelegate, so model operations save through it, and the undo manager's save delegate.
//
// It is constructible without a display and without any view: tests build it on a
// temporary data folder (AppPaths::setRootForTesting) and install fakes of the
// controllers. Main thread only.
#pragma once

#include "app/ChangeState.h"
#include "app/RefreshPass.h"
#include "app/SaveAnalysis.h"
#include "app/ShellServices.h"
#include "app/StoreStack.h"
#include "model/HVDelegate.h"
#include "platform/Alerts.h"
#include "util/UndoSaveDelegate.h"

#include <QObject>

#include <functional>
#include <memory>

class HVCDPreferences;
class PersistentStoreCoordinator;
struct StoreError;

class AppDelegate : public QObject, public HVDelegate, public UndoSaveDelegate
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

    HVManagedObjectContext* managedObjectContext() override;
    ManagedObjectContext* managedObjectContextV1() override;
    PersistentStoreCoordinator* persistentStoreCoordinator() const;
    // The second connection on the store, for work on other threads; built with the stack.
    PersistentStoreCoordinator* persistentStoreCoordinatorForBackground() const;
    HVUndoManager* undoManager() const;
    StoreStack& storeStack() { return m_stack; }

    // ---- Saving --------------------------------------------------------------------------
    void saveContext(HVManagedObjectContext* context) override;
    // A context without changes saves nothing. With `andProcessObjects` the change analysis
    // runs first; after a successful save the refresh pass runs while automatic UI update
    // is on. A failed save shows the save-error alert (from the event loop) and ends the
    // process with a failure status, without the quit sequence.
    void saveContext_andProcessObjects(HVManagedObjectContext* context, bool andProcessObjects);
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
    bool userScriptFound() const override;
    void executeScriptForCommand(const QString& command, const QString& param) override;

    // ---- UndoSaveDelegate ----------------------------------------------------------------
    void saveMainContext() override;
    void rollbackMainContext() override;

    // ---- The controllers other folders own (not owned here; null until installed) ----------
    void setMenubarController(MenubarControllerInterface* controller) { m_menubarController = controller; }
    void setTimerController(TimerControllerInterface* controller) { m_timerController = controller; }
    PanelControllerInterface* panelController() const { return m_panelController; }
    void setPanelController(PanelControllerInterface* controller) { m_panelController = controller; }
    PreferencesControllerInterface* preferenceController() const { return m_preferenceController; }
    void setPreferenceController(PreferencesControllerInterface* controller) { m_preferenceController = controller; }
    ConsideredTasksInterface* consideredTasks() const { return m_consideredTasks; }
    void setConsideredTasks(ConsideredTasksInterface* tasks) { m_consideredTasks = tasks; }
    void setDatePickerManager(HVDatePickerManagerService* manager) { m_datePickerManager = manager; }

    // ---- Window state --------------------------------------------------------------------
    bool mainWindowIsOpen() const { return m_mainWindowIsOpen; }
    void setMainWindowIsOpen(bool open) { m_mainWindowIsOpen = open; }

    // ---- Ending the process ----------------------------------------------------------------
    // Ends the process at once with `status` (no quit sequence). Tests replace it.
    using Terminator = std::function<void(int status)>;
    void setTerminator(Terminator terminator) { m_terminate = std::move(terminator); }
    void terminate(int status);

    // The texts of the save-error alert for `errorDescription` (shown by presentSaveError).
    static AlertRequest saveErrorAlert(const QString& errorDescription);
    // Shows the save-error alert, logs the error and ends the process.
    void presentSaveError(const QString& errorDescription);

    // The support address named in the alerts.
    static const QString kSupportAddress;

private:
    RefreshTargets refreshTargets() const;
    SaveAnalysisInputs analysisInputs() const;
    void presentStoreFailure(const StoreStack::Failure& failure);

    StoreStack m_stack;
    ChangeState m_state;
    HVCDPreferences* m_cdPreferences = nullptr;
    bool m_roundingEnabled = false;
    bool m_automaticUIUpdate = true;
    bool m_mainWindowIsOpen = false;
    bool m_saveErrorShown = false;

    MenubarControllerInterface* m_menubarController = nullptr;
    TimerControllerInterface* m_timerController = nullptr;
    PanelControllerInterface* m_panelController = nullptr;
    PreferencesControllerInterface* m_preferenceController = nullptr;
    ConsideredTasksInterface* m_consideredTasks = nullptr;
    HVDatePickerManagerService* m_datePickerManager = nullptr;
    Terminator m_terminate;
};
