// The add-timing popover the task lists share: a task popover whose task its opener sets,
// and whose date picker the opener keeps from opening its expanded calendar while it
// places the popover. The application delegate makes it on first use (its view factory)
// and holds it; without a factory there is none. Main thread only.
#pragma once

#include "app/TaskPopoverInterface.h"
#include "platform/Date.h"

class HVCDTask;

class AddTimingPopoverInterface : public TaskPopoverInterface
{
public:
    virtual void setTask(HVCDTask* task) = 0;
    virtual void setDatePickerEnabled(bool enabled) = 0;
    virtual void setAllowedToShowExpandedDatePicker(bool allowed) = 0;
    // The opener chose the day (a drop on a day, after showing it): the day, start and end
    // take `day` until the popover closes.
    virtual void setCustomDay(Date day) { (void)day; }
    // The day field takes the keyboard focus.
    virtual void makeDatePickerFirstResponder() {}
};
