/*
 * Maps the tree's selection state and a few facts about one task to its check box value.
 */
#include "mainwindow/tree/cells/HVTaskSelectionBoxState.h"

int HVTaskSelectionBoxState::state(HVSelectionState selectionState, const Facts& facts)
{
    switch (selectionState) {
    case HVSelectionState::NoTask:
        return 0;
    case HVSelectionState::OneTask:
        if (facts.isSelectedAlone)
            return 1;
        return facts.hasSelectedDescendant ? -1 : 0;
    case HVSelectionState::SomeTasks:
        // Tested before the task's own flag, so a selected task above another selected one is
        // mixed.
        if (facts.hasSelectedDescendant)
            return -1;
        return facts.taskIsSelected ? 1 : 0;
    case HVSelectionState::AllTasks:
        return facts.visibleChildren > 0 ? -1 : 1;
    }
    return 0;
}
