// The inputs of the task queries that come from shared state (the show-tasks mode, the
// selection state, the uuid of the task selected alone, the application's rounding
// switch) as one value, and the one filter that says under it whether a task is shown
// and whether it is selected.
//
// The main-thread queries take current() on each call; a background computation (the
// charts' worker contexts) takes current() on the main thread and hands the value to the
// worker, so a worker never reads state the main thread may be changing and one
// computation sees one consistent state. Both call the same query bodies with it.
#pragma once

#include "model/queries/HVModes.h"

#include "platform/objectgraph/Predicate.h"

#include <QString>

#include <optional>

class HVCDTask;

struct HVTaskQueryState
{
    HVShowTasks showTasks = HVShowTasks::Current;
    HVSelectionState selectionState = HVSelectionState::AllTasks;
    // The uuid of the task selected alone ("" when none).
    QString selectedTaskUUID = QStringLiteral("");
    bool roundingEnabled = false;

    // The current state: the standard user defaults ("HVShowTasks", "HVSelectionState",
    // "HVSelectedTaskInDataSelection") and the application delegate's rounding switch
    // (off without a delegate). Call on the main thread.
    static HVTaskQueryState current();

    // ---- The task filter ---------------------------------------------------------------
    // How far the Archived mode looks: at the task's own flag, or also at its descendants
    // (the lists show a task that holds archived descendants, so they can be reached).
    enum class Reach { Task, TaskOrArchivedDescendant };

    // Whether the show-tasks mode shows `task`: All every task, Current the unarchived
    // ones, Archived the archived ones (and with TaskOrArchivedDescendant a task holding an
    // archived descendant). None and any other stored value show no task.
    bool shows(const HVCDTask* task, Reach reach = Reach::Task) const;
    // Whether the mode shows any task at all (All, Current or Archived).
    bool showsSomeTasks() const;
    // Whether the mode picks tasks by their archived state (Current or Archived). Lists of
    // children filter only then: under All, None and any other value a task's children
    // are listed as they are.
    bool filtersByArchivedState() const;
    // Whether the selection state selects `task`: AllTasks every task, SomeTasks a task
    // whose taskIsSelected flag is set, OneTask the task of the stored uuid (an empty uuid
    // names none). NoTask and any other value select none. The mode is not consulted.
    bool selects(const HVCDTask* task) const;

    // The fetch predicate of the tasks `shows` passes (empty under All: every task);
    // std::nullopt under None and any other value.
    std::optional<Predicate> shownTasksPredicate(Reach reach = Reach::Task) const;
    // The fetch predicate of the timing sets of the tasks `shows` passes (by the task's
    // own flag); std::nullopt under None and any other value.
    std::optional<Predicate> shownTimingSetsPredicate() const;
};
