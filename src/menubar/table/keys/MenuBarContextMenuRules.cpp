/*
 * Reads a task into a snapshot of plain facts, then derives from that snapshot alone which context
 * menu items show and which are enabled. Items start visible and enabled, so one without a rule
 * here stays on.
 */
#include "menubar/table/keys/MenuBarContextMenuRules.h"

#include "model/tasks/HVCDTask.h"

namespace MenuBarContextMenuRules {

MenuBarContextMenuState stateFor(const MenuBarContextMenuFacts& facts)
{
    MenuBarContextMenuState s;
    const bool leaf = !facts.hasSubtasks;
    s.deleteTask.visible = leaf;
    s.archiveTask.visible = leaf;
    s.deleteMenu.visible = !leaf;
    s.archiveMenu.visible = !leaf;
    s.duplicateSubtasks.visible = !leaf;
    // The subtask items sit in the "Archive" submenu of a task with subtasks (its "Delete"
    // submenu deletes the subtasks with it or keeps them); a leaf never reaches them.
    s.archiveSubtasks.enabled = !leaf && facts.archivedStateOfDescendantLeafTasks != 1;
    // State 2 (some archived) enables both subtask items; 0 allows only archiving, 1 only
    // unarchiving.
    s.unarchiveSubtasks.enabled = !leaf && facts.archivedStateOfDescendantLeafTasks != 0;

    // Ancestor counts 0 and 1 pass, 2 does not, so a child lands on the third tier at deepest.
    s.addChildTask.enabled =
        facts.numberOfAncestorTiers < 2 && !facts.hasTimingSets && facts.numberOfOwnRunningTimings == 0;
    s.addTiming.enabled = leaf && !facts.calendarLocked;

    // Two or more running timings hide both items, just as none does.
    const bool oneRunning = facts.numberOfOwnRunningTimings == 1;
    s.moveTimeBack.visible = oneRunning;
    s.stopTimer.visible = oneRunning;
    s.lastSeparator.visible = s.stopTimer.visible || s.moveTimeBack.visible || s.duplicateSubtasks.visible;
    return s;
}

MenuBarContextMenuFacts factsOf(const HVCDTask* task, bool calendarLocked)
{
    MenuBarContextMenuFacts facts;
    facts.calendarLocked = calendarLocked;
    // With no task the defaults stand, which stateFor treats as a top-level leaf.
    if (!task)
        return facts;
    facts.hasSubtasks = task->numberOfDescendantTiers() >= 1;
    facts.archivedStateOfDescendantLeafTasks = task->archivedStateOfDescendantLeafTasks();
    facts.numberOfAncestorTiers = task->numberOfAncestorTiers();
    facts.hasTimingSets = !task->timingSets().isEmpty();
    facts.numberOfOwnRunningTimings = int(task->getRunningTimings().size());
    return facts;
}

} // namespace MenuBarContextMenuRules
