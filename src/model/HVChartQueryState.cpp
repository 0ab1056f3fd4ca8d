/*
 * Fills one snapshot from two sources, the user defaults and the application delegate; later
 * changes to either do not reach a state already handed out.
 */
#include "model/HVChartQueryState.h"

#include "model/HVDelegate.h"
#include "model/HVUserDefaults2.h"

HVChartQueryState HVChartQueryState::current()
{
    HVChartQueryState state;
    state.showTasks = HVUserDefaults2::showTasks();
    state.selectionState = HVUserDefaults2::selectionState();
    state.selectedTaskUUID = HVUserDefaults2::selectedTaskInDataSelection();
    const HVDelegate* delegate = HVDelegate::applicationDelegate();
    state.roundingEnabled = delegate && delegate->roundingEnabled();
    return state;
}
