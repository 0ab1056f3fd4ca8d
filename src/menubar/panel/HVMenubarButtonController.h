// The panel's buttons besides the task table: the one that opens the main window, the gear
// button with its menu, and the menu's preferences, about and quit items. The web and mail
// items and the preference panes beyond the first are the panel controller's. Quit is an
// explicit quit: the flag is set before the request, so the quit never stops half-way as a
// plain request would. Main thread only; the delegate must outlive the controller.
#pragma once

class AppDelegate;

class HVMenubarButtonController
{
public:
    explicit HVMenubarButtonController(AppDelegate& delegate) : m_delegate(delegate) {}

    void openMainWindow();
    // The preferences window on its first pane (menu bar).
    void launchPreferencePanel();
    void aboutHoravant();
    void quitApplication();

private:
    AppDelegate& m_delegate;
};
