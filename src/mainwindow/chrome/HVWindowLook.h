// Whether a view of the main window shows its active look, and whether a window is the
// main window. The active look belongs to a window that is the active window (the focus is
// in it, so the application is active too) or is full screen. The main window carries the
// property "hvMainWindow" (and is of class HVWindow), standing for the other platform's
// class-name test. Views hear changes as QEvent::WindowActivate / WindowDeactivate, which
// reach every widget of the window, and as the window's own full-screen changes.
#pragma once

#include <QEvent>
#include <QWidget>

namespace HVWindowLook {

inline constexpr char kMainWindowProperty[] = "hvMainWindow";

inline bool isMainWindow(const QWidget* window)
{
    return window && window->property(kMainWindowProperty).toBool();
}

inline bool looksActive(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    return window && (window->isActiveWindow() || window->isFullScreen());
}

// An event that may change the look: activation, deactivation, a change of window state.
inline bool changesLook(const QEvent* event)
{
    return event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
           event->type() == QEvent::WindowStateChange;
}

} // namespace HVWindowLook
