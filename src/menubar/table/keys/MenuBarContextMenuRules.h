// Which items of the panel table's context menu show and which are enabled, for the task
// of the clicked row. A pure function of what the menu needs to know of the task (so the
// rules can be checked without a store); `factsOf` reads them from a task.
//
// The structs here are the rules' plain inputs and results and stay with them.
#pragma once

class HVCDTask;

// The commands of the context menu's items (the timing submenus aside).
enum class MenuBarContextCommand {
    AddChildTask,
    AddTiming,
    DeleteTask,           // the task (with its subtasks, when it has any)
    DeleteTaskKeepSubtasks,  // the task; its children move up to its parent
    ArchiveTask,          // the task (with its subtasks, when it has any)
    ArchiveSubtasks,
    UnarchiveSubtasks,
    DuplicateSubtasks,
};

struct MenuBarContextMenuFacts
{
    bool hasSubtasks = false;           // numberOfDescendantTiers() >= 1
    int archivedStateOfDescendantLeafTasks = 0;  // 0 none archived, 1 all, 2 some
    int numberOfAncestorTiers = 0;
    bool hasTimingSets = false;
    int numberOfOwnRunningTimings = 0;  // running timings of the task itself
    bool calendarLocked = false;
};

struct MenuBarContextMenuState
{
    struct Item
    {
        bool visible = true;
        bool enabled = true;
        bool operator==(const Item&) const = default;
    };
    Item addChildTask;
    Item addTiming;
    Item deleteTask;        // a task without subtasks
    Item deleteMenu;        // a task with subtasks
    Item archiveTask;       // a task without subtasks
    Item archiveMenu;       // a task with subtasks
    Item archiveSubtasks;
    Item unarchiveSubtasks;
    Item duplicateSubtasks;
    Item moveTimeBack;
    Item stopTimer;
    Item lastSeparator;
    bool operator==(const MenuBarContextMenuState&) const = default;
};

namespace MenuBarContextMenuRules {

MenuBarContextMenuState stateFor(const MenuBarContextMenuFacts& facts);
// The facts of a live task (the calendar lock comes from the caller).
MenuBarContextMenuFacts factsOf(const HVCDTask* task, bool calendarLocked);

} // namespace MenuBarContextMenuRules
