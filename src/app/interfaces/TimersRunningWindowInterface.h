// The window that asks, at an explicit quit, whether running timers should stop; made by
// its view factory on first use. Main thread only.
#pragma once

#include <QString>

#include <functional>

class TimersRunningWindowInterface
{
public:
    virtual ~TimersRunningWindowInterface() = default;
    // Shows the two texts and waits (without blocking) for one of the two buttons: `stop`
    // or `keep` runs once, after the window has closed.
    virtual void show(const QString& mainMessage, const QString& secondaryMessage, std::function<void()> stop,
                      std::function<void()> keep) = 0;
    virtual bool isVisible() const = 0;
};
