// The preferences window's own rules, apart from its widgets:
// - it closes (with an attached menu-bar panel) when the application turns inactive while
//   the main window is closed, and when another main window of ours takes the focus while
//   the main window is closed; never while it shows a sheet, a file dialog or an alert, nor
//   for a sync alert window (a window with the property kSyncAlertProperty);
// - 10 s after it closed it lets the shell drop the controller (`release`), unless it was
//   shown again meanwhile (`reset`).
// The window's own work (backups, imports) belongs to the application, so a release ends
// nothing that runs. Main thread only; the delay runs on the Scheduler.
#pragma once

#include <functional>

class PreferencesHost;

class HVPreferencePanelDelegate
{
public:
    // Marks a window as a sync alert: it may take the focus without closing the preferences.
    static constexpr const char* kSyncAlertProperty = "hvSyncAlert";
    static constexpr double kReleaseDelay = 10.0;

    // `closeWindow` closes the preferences window; `release` lets the shell drop it.
    HVPreferencePanelDelegate(PreferencesHost& host, std::function<void()> closeWindow, std::function<void()> release);
    ~HVPreferencePanelDelegate();

    // The application turned inactive (another application took the focus).
    void applicationDidResignActive();
    // The focus moved to another window of ours: `isOrdinaryWindow` (not a tool window,
    // popup or the menu-bar panel), `isSyncAlert`.
    void focusMovedToWindow(bool isOrdinaryWindow, bool isSyncAlert);
    // The window shows a sheet, file dialog or alert of its own.
    void setShowsModalChild(bool shows) { m_showsModalChild = shows; }

    // The window closed: the release is due in kReleaseDelay seconds.
    void windowWillClose();
    // The window is shown again: a pending release is cancelled.
    void reset();

private:
    bool mayClose() const;

    PreferencesHost& m_host;
    std::function<void()> m_closeWindow;
    std::function<void()> m_release;
    bool m_showsModalChild = false;
};
