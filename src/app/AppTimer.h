// The application's timer controller as the ways in from outside the windows use it (hot
// keys, script commands): the real controller behind the shell's TimerControllerInterface.
// Main thread only.
#pragma once

#include "timer/HVTimerControllerOSX.h"

class AppDelegate;
class HVCDTask;

namespace AppTimer {

// The timer controller the delegate holds; nullptr while it has none, or when the one it
// holds is not the application's real controller (a test's fake).
HVTimerControllerOSX* controller(AppDelegate& delegate);

// The five-argument toggle of the controller (see HVTimerControllerOSX::toggleTask). Without
// a controller the toggle is refused with the refusal sound and answers false, as a toggle
// of a missing task would be.
bool toggleTask(AppDelegate& delegate, HVCDTask* task, double stopSecondsAgo,
                HVTimerControllerOSX::AddNoteOverride override, bool considerModifierKeys, bool saveContext);

} // namespace AppTimer
