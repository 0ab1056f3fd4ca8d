// What the timer controller needs of the application besides HVDelegate (which gives it the
// main context, the preferences record and the save): the calendar lock, the panels it
// asks for, and the end of an in-place edit. The application delegate implements it; tests
// use a fake. Each call asks afresh, so panels made or dropped later are found. Main
// thread only.
#pragma once

class TimerAddNoteRequests;
class TimerIdlePanel;

class TimerControllerHost
{
public:
    virtual ~TimerControllerHost() = default;
    // True while the calendar lock holds: every start and stop is refused.
    virtual bool calendarLocked() const = 0;
    // The add-note controller of the menu-bar panel; nullptr while there is none.
    virtual TimerAddNoteRequests* addNoteController() = 0;
    // The idle-time panel of the menu-bar panel controller; nullptr while there is none.
    virtual TimerIdlePanel* idleTimePanel() = 0;
    // Ends and commits an in-place edit of a timing (a time or duration field of the
    // timings table) when one is in progress, so that the edited value is stored before a
    // timing is stopped. Nothing when none is.
    virtual void endInPlaceEditing() = 0;
};
