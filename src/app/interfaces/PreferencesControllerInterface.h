// The preferences window, while it exists. The application delegate holds it as a nullable
// pointer (ShellServices.h says why); the preferences window implements it, tests install
// fakes. Main thread only.
#pragma once

#include "app/interfaces/PreferencesNames.h"

class PreferencesControllerInterface
{
public:
    virtual ~PreferencesControllerInterface() = default;
    // Reloads the controls that show settings of the preferences row.
    virtual void reloadCoreDataPreferences() = 0;
    // The preferences window is on screen.
    virtual bool isWindowVisible() const = 0;
    // Brings the window to the front and gives it the focus.
    virtual void bringToFront() = 0;
    // Switches to the pane of the toolbar.
    virtual void showPane(PreferencePane pane, bool animate) = 0;
    // The pane shown first when the window opens.
    virtual void setFirstID(PreferencePane pane) = 0;
    // Shows the window (with the first pane).
    virtual void showWindow() = 0;
    // The window level the preferences would take: above the menu-bar panel (true) or the
    // normal level. Window levels are kept as state here: the preferences window stays an
    // ordinary window either way, so a window opened after it comes above it.
    virtual void setFloatsAbovePanel(bool floats) = 0;
};
