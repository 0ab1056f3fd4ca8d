// What the timer controller needs of the menu-bar panel controller's idle-time panel.
// Declared here, as the timer's need (the timer layer sits below the views); the panel
// controller implements it and the application hands it out through TimerControllerHost.
// Main thread only.
#pragma once

#include "platform/Date.h"

class TimerIdlePanel
{
public:
    virtual ~TimerIdlePanel() = default;
    // Opens the idle-time panel for idleness that began at `idleSince`, or refreshes the
    // minutes it shows when it is open already.
    virtual void showIdleTimePanel(Date idleSince) = 0;
    // Closes the idle-time panel; nothing when it is closed.
    virtual void closeIdleTimePanel() = 0;
};
