// Every request to end the application passes here; Qt's own quit() cannot be cancelled,
// so nothing else may end the event loop (the application does not quit when its last
// window closes).
//
// The application lives in the menu bar, so a request does not always end it. An explicit
// request (the Quit command of the panel or of the status item's menu, the computer
// shutting down) ends it; with running timers and no calendar lock it first asks, in a
// window, whether to stop them (the answer "later": the quit waits for the window's
// buttons, which ask again). Any other request (the main menu's Quit) closes the main
// window, or else a detached panel, and is cancelled; it ends the application only when
// neither shows. Before the end, pending edits are committed and the main context is saved
// directly; a failed save asks whether to quit anyway. The end itself records "HVDidQuit",
// removes the status item and writes the user defaults, so the next launch can tell a
// crash; then the event loop is asked to end.
//
// The computer shutting down (logind's PrepareForShutdown, SIGTERM, the session's end)
// never shows a question: running timers are stopped when "HVTimingWhenSleeping" is off
// and kept otherwise, the data is saved, and the application ends.
//
// The explicit-quit flag (`menubarPanelIsVisible`) and the keep flag are set once and never
// cleared: after a cancelled explicit quit a later plain request counts as explicit.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

class AppDelegate;
class TimersRunningWindowInterface;

class QuitCoordinator
{
public:
    enum class Answer { Now, Cancel, Later };

    explicit QuitCoordinator(AppDelegate& delegate);
    ~QuitCoordinator();
    QuitCoordinator(const QuitCoordinator&) = delete;
    QuitCoordinator& operator=(const QuitCoordinator&) = delete;

    // Asks the application to end: the decision, and on Now the end
    // (applicationWillTerminate, then the event loop ends). Returns the decision.
    Answer terminate();
    // The Quit command of the panel and of the status item's menu.
    Answer quitExplicitly();
    // The decision alone.
    Answer applicationShouldTerminate();
    // The buttons of the timers-running window.
    void timersRunningOnQuitStop();
    void timersRunningOnQuitKeep();
    // The end: "HVDidQuit", the display watch and the status item go, the defaults are
    // written. Runs once; later calls do nothing.
    void applicationWillTerminate();
    // The computer is shutting down, restarting or logging out (also SIGTERM and the end of
    // the session): timers per "HVTimingWhenSleeping", save, end. No question is shown.
    void computerWillShutdownRestartLogout();

    // The explicit-quit flag.
    bool menubarPanelIsVisible() const { return m_explicit; }
    void setMenubarPanelIsVisible(bool explicitQuit) { m_explicit = m_explicit || explicitQuit; }
    bool keepTimersRunningOnQuit() const { return m_keepTimersRunning; }
    // True once the end has run (the event loop is ending).
    bool hasTerminated() const { return m_terminated; }
    // True from a request's start until it is cancelled: while it is decided (a save's
    // questions), while an explicit quit waits for the timers-running window's answer (the
    // window closed without one cancels it), and once the end has run.
    bool quitUnderWay() const;

    // How the event loop is asked to end; QCoreApplication::exit(0) by default. Tests record.
    void setEventLoopExit(std::function<void()> exit) { m_exitEventLoop = std::move(exit); }

private:
    TimersRunningWindowInterface* timersRunningWindow();
    bool saveBeforeQuitting();

    AppDelegate& m_delegate;
    std::unique_ptr<TimersRunningWindowInterface> m_window;
    std::function<void()> m_exitEventLoop;
    bool m_explicit = false;
    bool m_keepTimersRunning = false;
    bool m_poweringOff = false;
    bool m_terminated = false;
    int m_deciding = 0;
    bool m_pending = false;
};
