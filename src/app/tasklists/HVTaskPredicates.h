// The fetch predicates of the task lists and the considered tasks, each with the text it
// stands for. The lists' owners set them on their HVTasksArrayController; HVConsideredTasks
// chooses among the considered-task predicates by selection state and show-tasks mode.
#pragma once

#include "app/tasklists/HVDescribedPredicate.h"
#include "model/queries/HVModes.h"

class HVCDTask;

class HVTaskPredicates
{
public:
    HVTaskPredicates() = delete;

    // ---- The lists ----------------------------------------------------------------------
    // The panel without a search term: "isVisibleInMenuBar == 1 AND isArchived == 0".
    static HVDescribedPredicate visibleInMenuBar();
    // The panel during a search: "isVisibleDuringSearch == 1 AND isArchived == 0".
    static HVDescribedPredicate visibleDuringSearch();
    // The task tree by show-tasks mode: All "isVisibleInDataSelection == 1", Current
    // "isVisibleInDataSelection == 1 AND isArchived == 0", Archived "isArchived == 1", any
    // other value none().
    static HVDescribedPredicate taskTree(HVShowTasks mode);
    // No task: "taskIsSelected == 10" (the flag is 0 or 1).
    static HVDescribedPredicate none();

    // ---- The considered tasks -----------------------------------------------------------
    // The predicate of the considered tasks under selection state `state` and show-tasks
    // mode `mode`; `selectedAlone` is the task selected alone (state OneTask; nullptr when
    // the stored uuid names no task, which gives none()).
    static HVDescribedPredicate consideredTasks(HVSelectionState state, HVShowTasks mode, const HVCDTask* selectedAlone);
    // The archived view's predicate of selection state SomeTasks: archived tasks selected
    // themselves or through an ancestor, and the selected tasks and children of selected
    // tasks that are archived or hold an archived child or grandchild.
    static HVDescribedPredicate archivedViewOfSomeTasks();
};
