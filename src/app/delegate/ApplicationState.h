// What the shell asks of the running application as a whole: whether it is the active
// (frontmost) application, whether a modal dialog or a popup (an open menu) is up, and
// bringing it to the front. The default answers from the Qt application; tests install a
// fake. Main thread only.
#pragma once

class ApplicationState
{
public:
    virtual ~ApplicationState() = default;
    // One of the application's windows has the focus.
    virtual bool isActive() const = 0;
    // A modal dialog or a popup (menu, combo list) is shown: work that must not run inside
    // a nested event loop waits.
    virtual bool modalOrPopupShown() const = 0;
    // Brings the application to the front, ignoring other applications (its active window,
    // if any, is raised and focused).
    virtual void activateIgnoringOtherApps() = 0;

    // The state in use: what a test installed, else the Qt application's.
    static ApplicationState& shared();
    // Installs `state` (not owned); nullptr restores the Qt application's.
    static void setShared(ApplicationState* state);
};
