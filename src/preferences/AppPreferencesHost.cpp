/*
 * Hands each preferences request on to the application delegate and looks up its menu bar, panel
 * and undo manager anew on every call, so none of them is kept here. Where one of these is null,
 * the request does nothing.
 */
#include "preferences/AppPreferencesHost.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/ShellServices.h"
#include "model/store/HVUndoManager.h"

HVManagedObjectContext* AppPreferencesHost::managedObjectContext() { return m_delegate.managedObjectContext(); }

HVCDPreferences* AppPreferencesHost::cdPreferences() { return m_delegate.cdPreferences(); }

void AppPreferencesHost::saveContext(HVManagedObjectContext* context) { m_delegate.saveContext(context); }

void AppPreferencesHost::recalculateStatusItemTime()
{
    // The menu bar and its status view are tested separately, as either can be null.
    if (MenubarControllerInterface* menubar = m_delegate.menubarController())
        if (StatusItemViewInterface* view = menubar->statusItemView())
            view->recalculateTime();
}

bool AppPreferencesHost::mainWindowIsOpen() const { return m_delegate.mainWindowIsOpen(); }

void AppPreferencesHost::closeMenuBarPanel()
{
    if (PanelControllerInterface* panel = m_delegate.panelController())
        panel->closeMainPanel(false, true, false);
}

void AppPreferencesHost::undo()
{
    // With no manager, or nothing to undo, the call ends quietly.
    if (HVUndoManager* manager = m_delegate.undoManager(); manager && manager->canUndo())
        manager->undo();
}

void AppPreferencesHost::redo()
{
    if (HVUndoManager* manager = m_delegate.undoManager(); manager && manager->canRedo())
        manager->redo();
}
