// The add-timing popover the task lists share: a task popover whose task its opener sets,
// and whose date picker the opener keeps from opening its expanded calendar while it
// places the popover. The application delegate holds it as a nullable pointer while it
// exists. Main thread only.
#pragma once

#include "app/interfaces/TaskPopoverInterface.h"

class HVCDTask;

class AddTimingPopoverInterface : public TaskPopoverInterface
{
public:
    virtual void setTask(HVCDTask* task) = 0;
    virtual void setDatePickerEnabled(bool enabled) = 0;
    virtual void setAllowedToShowExpandedDatePicker(bool allowed) = 0;
    // The popover's day field takes the keyboard focus (Tab from the list that opened it);
    // nothing while it is closed.
    virtual void makeDatePickerFirstResponder() {}
};
