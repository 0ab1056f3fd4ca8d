#include "HVChartQueryState.h"

#include "HVDelegate.h"
#include "HVUserDefaults2.h"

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
