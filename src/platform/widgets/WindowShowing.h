// Showing a window as a user asks for it (a menu item, a panel's button, a second start of
// the program): a minimized window is restored first (the toolkit's show() leaves an
// iconified window iconified, and an unmapped window takes no activation), then it is
// shown, raised and activated. Main thread only.
#pragma once

class QWidget;

namespace WindowShowing {

// Restores `window` from the minimized state, keeping its other states (maximized, full
// screen), shows it, raises it and activates it. Nothing for nullptr.
void showInFront(QWidget* window);

} // namespace WindowShowing
