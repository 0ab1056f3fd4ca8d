// Runs a call once the launch's first frame is on screen, so that work the launch starts
// for later (the repair pass, the history's sums) does not share the processor with the
// first paint of what the launch showed.
//
// The call is looked at on the turn of the event loop after the one that made it (through
// the Scheduler). It runs then unless a window is shown and not yet exposed by the window
// system: a widget window paints when it is exposed, so the call waits for the expose of
// every such window and runs on the turn after it, or once kLongestFrameWait has passed
// (a window the system never exposes holds it no longer). Without a GUI application no
// window holds it. While `held` answers true (the application is quitting) the call does
// not run; it is looked at again every kHeldRecheck seconds. cancel() (and the destructor)
// drops a call that has not run. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWindow;

class AfterFirstFrame final : public QObject
{
public:
    // Seconds a window shown by the launch may hold the call before it is exposed.
    static constexpr double kLongestFrameWait = 2.0;
    // Seconds between two looks while the call is held.
    static constexpr double kHeldRecheck = 0.25;

    AfterFirstFrame(std::function<void()> call, std::function<bool()> held);
    ~AfterFirstFrame() override;
    AfterFirstFrame(const AfterFirstFrame&) = delete;
    AfterFirstFrame& operator=(const AfterFirstFrame&) = delete;

    // The call will not run (nothing when it ran already).
    void cancel();
    // Whether the call is still to run.
    bool isPending() const { return static_cast<bool>(m_call); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look();
    void lookNextTurn();
    // The shown windows the system has not exposed yet.
    static QList<QWindow*> windowsAwaitingTheirFrame();
    void stopWatching();

    std::function<void()> m_call;
    std::function<bool()> m_held;
    QList<QPointer<QWindow>> m_watched;
    bool m_frameWaitOver = false;
    bool m_frameWaitStarted = false;
};
