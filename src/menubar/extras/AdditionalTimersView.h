// The additional-timers panel's window and rows as its controller
// (AdditionalTimersPanelController) drives them: HVStatusItemPanel on screen, a fake in
// tests. Main thread only.
#pragma once

#include <QList>

#include <functional>

class HVCDTiming;

class AdditionalTimersView
{
public:
    virtual ~AdditionalTimersView() = default;
    virtual bool isVisible() const = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void fadeTo(double alpha, double seconds, std::function<void()> done) = 0;
    virtual void setLevel(int level) = 0;
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;
    // Places the panel under the status item with one row per timing.
    virtual void repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings) = 0;
    virtual void reposition() = 0;
    // Removes the rows' rotating pointer views and forgets them.
    virtual void removeRotatingPointers() = 0;
    virtual bool isUnderMouse() const = 0;
};
