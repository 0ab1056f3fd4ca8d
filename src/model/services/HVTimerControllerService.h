// The timer controller, as the model reaches it through HVDelegate.
#pragma once

#include <QList>

class HVCDTiming;

class HVTimerControllerService
{
public:
    virtual ~HVTimerControllerService() = default;
    // Stops each running timing now; saves the main context afterwards when `saveContext`.
    // Returns true when at least one timing was stopped.
    virtual bool stopTimings(const QList<HVCDTiming*>& timings, bool saveContext) = 0;
};
