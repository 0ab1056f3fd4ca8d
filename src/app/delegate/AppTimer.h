// The application's timer controller as the ways in from outside the windows use it (hot
// keys, script commands): the controller the delegate holds. Main thread only.
#pragma once

#include "timer/HVTimerControllerOSX.h"

class AppDelegate;
class HVCDTask;

namespace AppTimer {

// The five-argument toggle of the controller (see HVTimerControllerOSX::toggleTask). Without
// a controller the toggle is refused with the refusal sound and answers false, as a toggle
// of a missing task would be.
bool toggleTask(AppDelegate& delegate, HVCDTask* task, double stopSecondsAgo,
                HVTimerControllerOSX::AddNoteOverride override, bool considerModifierKeys, bool saveContext);

} // namespace AppTimer
