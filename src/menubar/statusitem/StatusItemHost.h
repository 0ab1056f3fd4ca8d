// What the status item asks of the rest of the application: the main context and the
// new-day hour, the timer controller, the panel toggle, the main window, the explicit quit,
// and the panels of the menu-bar panel controller. In the application AppStatusItemHost
// serves it from the application delegate; tests use a fake. Every call asks afresh, so
// panels made or dropped later are found. Main thread only.
#pragma once

#include "app/interfaces/AdditionalTimersPanel.h"
#include "platform/Date.h"

#include <QList>

#include <optional>

class HVCDTask;
class HVCDTiming;
class HVManagedObjectContext;

class StatusItemHost
{
public:
    virtual ~StatusItemHost() = default;

    // ---- Data ----------------------------------------------------------------------------
    // nullptr before the store is loaded.
    virtual HVManagedObjectContext* mainContext() = 0;
    // The hour at which days begin (the preferences record's); 0 without one.
    virtual int newDayHour() = 0;

    // ---- The timer controller -------------------------------------------------------------
    // Each is refused, with the refusal sound, while the calendar lock holds (the controller
    // decides); false then, and when there is no controller.
    // Toggles the task's timer and saves.
    virtual bool toggleTask(HVCDTask* task) = 0;
    // Stops one timing `stopSecondsAgo` before now, add-note request as usual, and saves.
    virtual bool stopTiming(HVCDTiming* timing, double stopSecondsAgo, bool considerModifierKeys) = 0;
    // Stops each timing now without asking for a note and without modifier keys, then
    // saves once. The caller opens the undo group.
    virtual bool stopTimings(const QList<HVCDTiming*>& timings) = 0;
    // Splits running timings longer than 96 hours.
    virtual void checkForAndHandleOvertimeTimings() = 0;
    // Seconds since the user's last input of any kind; std::nullopt when nobody can tell.
    virtual std::optional<double> secondsSinceAnyInput() = 0;

    // ---- The application -------------------------------------------------------------------
    // Opens or closes the menu-bar panel.
    virtual void togglePanel() = 0;
    virtual void openMainWindow() = 0;
    // The Quit command of the status item's menu: an explicit quit.
    virtual void quitApplication() = 0;

    // ---- The panels ---------------------------------------------------------------------------
    // False while there is no panel.
    virtual bool mainPanelIsOpenAndAttached() = 0;
    // nullptr while there is none.
    virtual AdditionalTimersPanel* additionalTimersPanel() = 0;
    // Asks the idle-time panel about idleness that began at `idleSince`; nothing without one.
    virtual void showIdleTimePanel(Date idleSince) = 0;
    // Opens the add-note panel for `timing`, as the status item's menu asks for it (always,
    // whatever the add-note setting and the modifier keys); nothing without one.
    virtual void openAddNotePanel(HVCDTiming* timing) = 0;
};
