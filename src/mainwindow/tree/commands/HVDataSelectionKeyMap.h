// What a key does in the task tree, decided from the key, its modifiers and plain facts of
// the moment (a task row selected, the popovers shown, the show-tasks mode). Ctrl stands for
// the other platform's Command. Ctrl+Backspace and Ctrl+Delete send the delete command,
// which ends a name edit first and asks before hidden subtasks go with the task; nothing
// deletes without that. Also the page keys' scroll targets. Pure functions.
#pragma once

#include "model/queries/HVModes.h"

#include <QString>
#include <Qt>

class HVDataSelectionKeyMap
{
public:
    enum class Action {
        Default,                 // the table's own handling
        Nothing,
        Refuse,                  // the refusal sound
        SelectAllTasks,
        CloseInfoPopover,
        ShowInfoPopover,         // for the selected task
        AddTask,
        AddChildTaskToSelectedRow,
        DeleteTaskAndDescendants,
        ForwardToInfoNotes,      // the info popover's notes take the focus and the key
        FocusInfoNotes,
        FocusAddTimingDatePicker,
        FocusNextKeyView,
        ToggleDisclosure,        // of the selected row
        PageUp,
        PageDown,
        MakeSelectedRowEditing,
        CloseAddTimingPopover,
        ClearRowSelection,
        ToggleSelection,         // the selection box of the selected row
    };

    struct Facts
    {
        bool taskRowSelected = false;
        bool selectedTaskHasRunningTiming = false;
        bool infoPopoverShown = false;
        bool addTimingPopoverShown = false;
        bool tableIsFirstResponder = true;
        HVShowTasks showTasks = HVShowTasks::Current;
    };

    // `key` a Qt::Key, `text` the key's text, `modifiers` as the event carries them.
    static Action actionForKey(int key, const QString& text, Qt::KeyboardModifiers modifiers, const Facts& facts);

    // The visible top after Page Down: the last row (26 points) of the old page stays
    // visible at the top. After Page Up: a page plus one row up. The table clamps both.
    static int pageDownTarget(int visibleY, int visibleHeight);
    static int pageUpTarget(int visibleY, int visibleHeight);
};
