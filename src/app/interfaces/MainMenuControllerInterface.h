// The main menu, as the windows use it. The application delegate holds it as a nullable
// pointer (ShellServices.h says why); HVMainMenuController implements it, tests install
// fakes. Main thread only.
#pragma once

class MainMenuControllerInterface
{
public:
    virtual ~MainMenuControllerInterface() = default;
    // Shows or hides the item tagged `itemTag` in the submenu of the item tagged
    // `submenuTag` (nothing when there is no such item).
    virtual void setSubmenuItemHidden(int submenuTag, int itemTag, bool hidden) = 0;
    // True when the menu's own Undo and Redo items (Ctrl+Z, Ctrl+Shift+Z) act on the main
    // window; until then the main window carries its own.
    virtual bool handlesUndoAndRedo() const { return false; }
};
