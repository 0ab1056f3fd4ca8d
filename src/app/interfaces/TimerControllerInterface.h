// The timer controller, as the shell and the views use it. In the application it is served
// by TimerControllerAdapter over HVTimerControllerOSX; tests install fakes. The application
// delegate holds it as a nullable pointer (ShellServices.h says why). Main thread only.
#pragma once

#include "model/services/HVTimerControllerService.h"
#include "timer/HVTimerControllerOSX.h"

#include <QList>

#include <optional>

class HVCDTask;
class HVCDTiming;

class TimerControllerInterface : public HVTimerControllerService
{
public:
    using AddNoteOverride = HVTimerControllerOSX::AddNoteOverride;

    // Stops the task's running timings, or starts a timing of it (see HVTimerControllerOSX).
    virtual bool toggleTask(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override,
                            bool considerModifierKeys, bool saveContext) = 0;
    // The same now, the add-note request as usual, modifier keys considered.
    bool toggleTask(HVCDTask* task, bool saveContext)
    {
        return toggleTask(task, 0.0, AddNoteOverride::AsUsual, true, saveContext);
    }
    // Stops one timing now, the add-note request as usual, modifier keys considered.
    bool stopTiming(HVCDTiming* timing, bool saveContext)
    {
        return stopTiming(timing, 0.0, AddNoteOverride::AsUsual, true, saveContext);
    }
    // The tick's refresh of every time display, at once (it posts "HVTimeUpdate").
    virtual void timeUpdate() = 0;
    // Seconds since the user's last input of any kind; std::nullopt when nobody can tell.
    virtual std::optional<double> secondsSinceAnyInput() = 0;

    // Starts the 60-second tick (nothing when it runs).
    virtual void startTimer() = 0;
    // Stops the tick.
    virtual void stopTimer() = 0;
    // Stops one running timing `stopSecondsAgo` before now (see HVTimerControllerOSX).
    virtual bool stopTiming(HVCDTiming* timing, double stopSecondsAgo, AddNoteOverride override,
                            bool considerModifierKeys, bool saveContext) = 0;
    // Stops each timing in list order, then saves once when asked (see HVTimerControllerOSX).
    virtual bool stopTimings(const QList<HVCDTiming*>& timings, double stopSecondsAgo, AddNoteOverride override,
                             bool considerModifierKeys, bool saveContext) = 0;
    using HVTimerControllerService::stopTimings;
    // Splits running timings longer than 96 hours.
    virtual void checkForAndHandleOvertimeTimings() = 0;
};
