// The task info popover as the task lists open it (the panel's table, the task tree): one
// per list, made through ViewFactories::taskInfoPopover the first time the list needs it
// (an empty factory: there is none, and the lists refuse "Get Info"). Besides showing and
// closing, it takes the task to show and, while shown, the keys the list passes on (typing
// goes into its notes) and the focus for its notes. The popovers' folder implements it.
// Main thread only.
#pragma once

#include "app/interfaces/TaskPopoverInterface.h"

class QKeyEvent;

class TaskInfoPopoverInterface : public TaskPopoverInterface
{
public:
    // The task the next show is for (held weakly: a deleted task reads as none).
    virtual void setTask(HVCDTask* task) = 0;
    // A key typed in the list while the popover is shown goes into its notes.
    virtual void notesKeyDownEvent(QKeyEvent* event) = 0;
    virtual void makeNotesFirstResponder() = 0;
};
