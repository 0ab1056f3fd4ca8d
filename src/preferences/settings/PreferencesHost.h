// What the preferences window asks of the application: the main context and its
// preferences record, saving with the application's refresh pass, the status item's time,
// whether the main window is open, closing the menu-bar panel, and the application's undo
// and redo. AppPreferencesHost answers for the application delegate; tests use a fake.
// Main thread only.
#pragma once

class HVCDPreferences;
class HVManagedObjectContext;

class PreferencesHost
{
public:
    virtual ~PreferencesHost() = default;

    // The main context; nullptr before the store is loaded.
    virtual HVManagedObjectContext* managedObjectContext() = 0;
    // The preferences record of the main context; nullptr before the store is loaded.
    virtual HVCDPreferences* cdPreferences() = 0;
    // Saves the context with the application's change processing.
    virtual void saveContext(HVManagedObjectContext* context) = 0;
    // The status item recomputes the time it shows (nothing without one).
    virtual void recalculateStatusItemTime() = 0;
    virtual bool mainWindowIsOpen() const = 0;
    // Closes an attached menu-bar panel; a detached one stays.
    virtual void closeMenuBarPanel() = 0;
    // The application's undo manager: undo and redo in the preferences window act on the data.
    virtual void undo() = 0;
    virtual void redo() = 0;
};
