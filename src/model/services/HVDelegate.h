// What the data model asks of the application: the application delegate implements
// HVDelegate; model tests use a fake. The model reaches it as the delegate of an
// HVManagedObjectContext, or as the application's delegate (applicationDelegate()).
// Both links are weak: a destroyed delegate reads as none.
#pragma once

#include "model/services/HVDatePickerManagerService.h"
#include "model/services/HVMenubarControllerService.h"
#include "model/services/HVStatusItemViewService.h"
#include "model/services/HVTimerControllerService.h"

#include <QList>
#include <QString>

#include <memory>

class HVCDPreferences;
class ManagedObjectContext;
class HVManagedObjectContext;

class HVDelegate
{
public:
    HVDelegate();
    virtual ~HVDelegate();
    HVDelegate(const HVDelegate&) = delete;
    HVDelegate& operator=(const HVDelegate&) = delete;

    // The preferences record the launch loaded; nullptr before the store is loaded.
    virtual HVCDPreferences* cdPreferences() = 0;
    // Saves `context` with the application's change processing and refresh pass.
    virtual void saveContext(HVManagedObjectContext* context) = 0;
    // True while some task of the main context has its own rounding code above 100.
    virtual bool roundingEnabled() const = 0;
    // The full refresh of the user interface.
    virtual void updateEntireUI_inContext(HVManagedObjectContext* context) = 0;
    virtual HVMenubarControllerService* menubarController() = 0;
    virtual HVTimerControllerService* timerController() = 0;
    // The date picker manager, while the main window has one.
    virtual HVDatePickerManagerService* datePickerManager() { return nullptr; }

    // The user-script hook of the application object.
    virtual bool userScriptFound() const = 0;
    virtual void executeScriptForCommand(const QString& command, const QString& param) = 0;

    // The application's delegate (weak); nullptr when none is set or it was destroyed.
    static HVDelegate* applicationDelegate();
    static void setApplicationDelegate(HVDelegate* delegate);

    // A weak handle to this delegate.
    class WeakRef
    {
    public:
        WeakRef() = default;
        WeakRef(HVDelegate* delegate);
        HVDelegate* get() const;

    private:
        std::weak_ptr<HVDelegate*> m_token;
    };

    // ---- First-version store ------------------------------------------------------------
    // The main-queue context on the first-version store, made on first use; nullptr when
    // there is none.
    virtual ManagedObjectContext* managedObjectContextV1() { return nullptr; }

    // ---- Main context -------------------------------------------------------------------
    // The main context (main thread), whose undo manager is the application's; nullptr
    // before the store is loaded.
    virtual HVManagedObjectContext* managedObjectContext() { return nullptr; }

private:
    std::shared_ptr<HVDelegate*> m_token;
};

// The new-day hour of the preferences record `delegate` holds; 0 without a delegate or record.
int hvNewDayHour(HVDelegate* delegate);
