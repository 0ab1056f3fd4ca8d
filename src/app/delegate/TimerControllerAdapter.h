// Serves the shell's TimerControllerInterface with the timer controller of timer/. The
// timer layer sits below the shell and cannot implement the shell's interface itself; the
// adapter owns the controller and forwards each call unchanged. Main thread only.
#pragma once

#include "app/interfaces/ShellServices.h"

#include <memory>

// The shell calls this object through the interface, and the calls end in the one controller it
// owns. The using declarations are needed because an override hides the base class's other
// overloads of the same name.
class TimerControllerAdapter final : public TimerControllerInterface
{
public:
    explicit TimerControllerAdapter(std::unique_ptr<HVTimerControllerOSX> controller);
    ~TimerControllerAdapter() override;

    HVTimerControllerOSX* controller() const { return m_controller.get(); }

    using TimerControllerInterface::stopTiming;
    using TimerControllerInterface::toggleTask;

    // The parameter is itself named override, which C++ allows because the word is special only
    // after the parameter list, as at the end of this declaration.
    bool toggleTask(HVCDTask* task, double stopSecondsAgo, AddNoteOverride override, bool considerModifierKeys,
                    bool saveContext) override
    {
        return m_controller->toggleTask(task, stopSecondsAgo, override, considerModifierKeys, saveContext);
    }
    void timeUpdate() override { m_controller->timeUpdate(); }
    // Not a plain forward: the controller is asked for its idle source first, and without one the
    // result is empty.
    std::optional<double> secondsSinceAnyInput() override;
    void startTimer() override { m_controller->startTimer(); }
    void stopTimer() override { m_controller->stopTimer(); }
    // Goes to the controller's own two-argument overload, leaving the stop time and note handling
    // to it.
    bool stopTimings(const QList<HVCDTiming*>& timings, bool saveContext) override
    {
        return m_controller->stopTimings(timings, saveContext);
    }
    bool stopTiming(HVCDTiming* timing, double stopSecondsAgo, AddNoteOverride override, bool considerModifierKeys,
                    bool saveContext) override
    {
        return m_controller->stopTiming(timing, stopSecondsAgo, override, considerModifierKeys, saveContext);
    }
    bool stopTimings(const QList<HVCDTiming*>& timings, double stopSecondsAgo, AddNoteOverride override,
                     bool considerModifierKeys, bool saveContext) override
    {
        return m_controller->stopTimings(timings, stopSecondsAgo, override, considerModifierKeys, saveContext);
    }
    void checkForAndHandleOvertimeTimings() override { m_controller->checkForAndHandleOvertimeTimings(); }

private:
    // The forwarding calls dereference this without a check, so the constructor must be given a
    // controller.
    std::unique_ptr<HVTimerControllerOSX> m_controller;
};
