/*
 * Reaches the concrete timer controller through the adapter the delegate holds and passes toggles
 * on to it.
 */
#include "app/AppTimer.h"

#include "app/AppDelegate.h"
#include "app/TimerControllerAdapter.h"
#include "platform/Feedback.h"

HVTimerControllerOSX* AppTimer::controller(AppDelegate& delegate)
{
    // dynamic_cast gives null both for a null pointer and for another implementation, so one test
    // covers both.
    auto* adapter = dynamic_cast<TimerControllerAdapter*>(delegate.timerController());
    return adapter ? adapter->controller() : nullptr;
}

bool AppTimer::toggleTask(AppDelegate& delegate, HVCDTask* task, double stopSecondsAgo,
                          HVTimerControllerOSX::AddNoteOverride override, bool considerModifierKeys, bool saveContext)
{
    HVTimerControllerOSX* timer = controller(delegate);
    if (!timer) {
        Feedback::shared().playRefusalSound();
        return false;
    }
    return timer->toggleTask(task, stopSecondsAgo, override, considerModifierKeys, saveContext);
}
