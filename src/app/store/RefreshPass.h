// The refresh pass after a successful save of the main context: it turns the change state
// the save analysis collected into updates of the status item, the panel rows and the
// 60-second tick, and into the refresh notifications the views observe, in a fixed order.
// Every controller may be missing (a save early in the launch); what needs one is then
// skipped. Main thread only; notifications are delivered before the pass returns.
#pragma once

#include "app/store/ChangeState.h"

class ConsideredTasksInterface;
class HVManagedObjectContext;
class MenubarControllerInterface;
class PanelControllerInterface;
class PreferencesControllerInterface;
class TimerControllerInterface;

// What the pass updates and reads; any pointer may be null.
struct RefreshTargets
{
    HVManagedObjectContext* mainContext = nullptr;
    MenubarControllerInterface* menubarController = nullptr;
    PanelControllerInterface* panelController = nullptr;
    TimerControllerInterface* timerController = nullptr;
    PreferencesControllerInterface* preferenceController = nullptr;
    ConsideredTasksInterface* consideredTasks = nullptr;
    bool mainWindowIsOpen = false;
};

namespace RefreshPass {

// The pass after a save of `context`. Consumes `state` (every flag and set is clear
// afterwards, except taskAdded/taskDeleted when a running-timing change took their branch)
// and keeps `roundingEnabled` up to date.
void updateUI_inContext(ChangeState& state, bool& roundingEnabled, HVManagedObjectContext* context,
                        const RefreshTargets& targets);

// Decides the flags that depend on the views' state and reduces the changed totals to
// panel rows (part of updateUI_inContext).
void calculateUpdates_inContext(ChangeState& state, HVManagedObjectContext* context, const RefreshTargets& targets);

// The full variant after imports, restores and their undo: every notification, whatever
// changed. Reads and clears no state.
void updateEntireUI_inContext(bool& roundingEnabled, const RefreshTargets& targets);

} // namespace RefreshPass
