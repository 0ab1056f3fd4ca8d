// The status item's view, as the model uses it (the application delegate's menu-bar
// controller hands it out: HVMenubarControllerService).
#pragma once

class HVStatusItemViewService
{
public:
    virtual ~HVStatusItemViewService() = default;
    // Remembers the duration of a timing just stopped at a moment in the past.
    virtual void setSecondsOfLastStopXMinutesAgo(double seconds) = 0;
    // Recomputes and redraws the time the status item shows.
    virtual void updateTime() = 0;
};
