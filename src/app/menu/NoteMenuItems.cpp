/*
 * Compares the wanted state of each menu item with the remembered one and calls the menu only
 * where they differ, so a repeated call with the same arguments does nothing.
 */
#include "app/menu/NoteMenuItems.h"

#include "app/menu/HVMainMenuController.h"
#include "app/menu/MainMenuModel.h"

void NoteMenuItems::apply(HVMainMenuController* menu, bool focused, bool hasTimeTags, bool editable)
{
    if (!menu) {
        // With both flags cleared, a later call that has a menu starts from its unchanged state.
        m_copySpecialAdded = false;
        m_undoRedoHidden = false;
        return;
    }
    const bool addCopySpecial = focused && hasTimeTags;
    if (addCopySpecial != m_copySpecialAdded) {
        if (addCopySpecial)
            menu->addCopySpecial();
        else
            menu->removeCopySpecial();
        m_copySpecialAdded = addCopySpecial;
    }
    const bool hide = focused && editable;
    if (hide != m_undoRedoHidden) {
        for (int tag : {MainMenuModel::kUndoTag, MainMenuModel::kRedoTag})
            menu->setSubmenuItemHidden(MainMenuModel::kEditMenuTag, tag, hide);
        m_undoRedoHidden = hide;
    }
}
