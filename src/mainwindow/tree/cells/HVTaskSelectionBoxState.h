// The state of a task row's selection check box under the tree's selection state: 1
// checked, 0 unchecked, −1 mixed. State 0 (no task): unchecked. State 1 (one task): the
// task selected alone is checked, a task holding it below is mixed. State 2 (some tasks):
// a task whose own flag is set and that holds no selected task below is checked, one that
// holds one is mixed. State 3 (all visible tasks): a task with subtasks shown in the tree
// is mixed, any other checked. Any other stored state: unchecked. Pure function.
#pragma once

#include "model/queries/HVModes.h"

class HVTaskSelectionBoxState
{
public:
    struct Facts
    {
        bool isSelectedAlone = false;       // its uuid is "HVSelectedTaskInDataSelection"
        bool hasSelectedDescendant = false; // under the present selection state
        bool taskIsSelected = false;        // its own flag
        int visibleChildren = 0;            // children shown in the tree
    };
    static int state(HVSelectionState selectionState, const Facts& facts);
};
