// PreferencesHost answered by the application delegate. Main thread only.
#pragma once

#include "preferences/settings/PreferencesHost.h"

// A forward declaration is enough because only a reference is kept; the source file includes the
// full type to call it.
class AppDelegate;

class AppPreferencesHost : public PreferencesHost
{
public:
    explicit AppPreferencesHost(AppDelegate& delegate) : m_delegate(delegate) {}

    HVManagedObjectContext* managedObjectContext() override;
    HVCDPreferences* cdPreferences() override;
    void saveContext(HVManagedObjectContext* context) override;
    void recalculateStatusItemTime() override;
    bool mainWindowIsOpen() const override;
    void closeMenuBarPanel() override;
    void undo() override;
    void redo() override;

private:
    // Not owned: the delegate must outlive this host, as every override goes through it.
    AppDelegate& m_delegate;
};
