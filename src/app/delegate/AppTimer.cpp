/*
 * Passes a task toggle on to whichever timer controller the delegate holds at the moment of the
 * call, keeping no pointer itself, and returns that controller's answer unchanged.
 */
#include "app/delegate/AppTimer.h"

#include "app/delegate/AppDelegate.h"
#include "platform/Feedback.h"

bool AppTimer::toggleTask(AppDelegate& delegate, HVCDTask* task, double stopSecondsAgo,
                          HVTimerControllerOSX::AddNoteOverride override, bool considerModifierKeys, bool saveContext)
{
    TimerControllerInterface* timer = delegate.timerController();
    if (!timer) {
        Feedback::shared().playRefusalSound();
        return false;
    }
    return timer->toggleTask(task, stopSecondsAgo, override, considerModifierKeys, saveContext);
}
