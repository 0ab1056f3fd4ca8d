// What a menu-bar panel window (MenuBarPanelWindow) tells its owner, the menu-bar panel
// controller, with the kind of window that took the keyboard focus when a panel lost it.
// Main thread only.
#pragma once

class MenuBarPanelWindow;

// What took the keyboard focus when a panel lost it.
enum class KeyWindowKind {
    None,                // no window of ours (another application, or nothing)
    ExpandedDatePicker,  // the date picker's larger calendar
    Preferences,         // the preferences window ("PreferencePanel")
    Other,               // any other window of ours
};

class MenuBarPanelWindowDelegate
{
public:
    virtual ~MenuBarPanelWindowDelegate() = default;
    virtual void windowDidAttachToMenuBar(MenuBarPanelWindow& window) = 0;
    virtual void windowDidDetachFromMenuBar(MenuBarPanelWindow& window) = 0;
    virtual void windowDidBecomeKey(MenuBarPanelWindow& /*window*/) {}
    virtual void windowDidResignKey(MenuBarPanelWindow& /*window*/, KeyWindowKind /*newKeyWindow*/) {}
    virtual void windowDidResize(MenuBarPanelWindow& /*window*/, double /*width*/) {}
    virtual void windowWillStartLiveResize(MenuBarPanelWindow& /*window*/) {}
    virtual void windowDidEndLiveResize(MenuBarPanelWindow& /*window*/) {}
    // Escape reached the window (no control took it).
    virtual void cancelOperation(MenuBarPanelWindow& /*window*/) {}
};
