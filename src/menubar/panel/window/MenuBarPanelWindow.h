// A panel window as the menu-bar panel controller drives it: the menu-bar panel itself,
// the idle-time panel, the welcome panel (the add-note panel is the popovers' own). The
// window class is HVMenuBarPanel; the controller's tests use a fake. Main thread only.
#pragma once

#include "menubar/panel/window/MenuBarPanelWindowDelegate.h"

#include <QString>

#include <functional>

// Window levels, as numbers so that "ten above that panel" can be said. They are kept as
// state: this desktop has no counterpart of the other platform's levels (an attached panel
// is a frameless tool window, a detached one an ordinary one).
namespace WindowLevel {
constexpr int Normal = 0;
constexpr int Floating = 3;
constexpr int MainMenu = 24;
constexpr int PopUpMenu = 101;
} // namespace WindowLevel

class MenuBarPanelWindow
{
public:
    virtual ~MenuBarPanelWindow() = default;

    // "mmain" for the menu-bar panel; other panels have other identifiers.
    virtual QString identifier() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool attachedToMenuBar() const = 0;
    // Switches between hanging under the status item and floating (the window sends
    // windowDidAttachToMenuBar or windowDidDetachFromMenuBar back when the state changes).
    virtual void setAttachedToMenuBar(bool attached) = 0;
    virtual void setDetachable(bool detachable) = 0;
    virtual int level() const = 0;
    virtual void setLevel(int level) = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Animates the alpha to `alpha` over `seconds`; `done` runs when it ends.
    virtual void fadeTo(double alpha, double seconds, std::function<void()> done = {}) = 0;
    // Shows the window in front and gives it the keyboard focus; an attached panel moves
    // under the status item first.
    virtual void makeKeyAndOrderFront() = 0;
    // Hides the window.
    virtual void orderOut() = 0;
    // The window has the keyboard focus.
    virtual bool isKeyWindow() const = 0;
    virtual double width() const = 0;
    // An attached panel moves under the status item again.
    virtual void reposition() = 0;
};
