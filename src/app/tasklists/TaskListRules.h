// The rules the two task lists (the menu-bar panel's table and the main window's task tree)
// share for their commands and their drag and drop, written once and told apart by a small
// per-list policy (TaskListPolicy): row heights, the list's origin number for the model's
// chain rebuild, the refusals of the add-subtask command, and where a drop target sits.
//
//  - Tiers: a tree is at most three tiers deep. A subtask may go to a task of the first or
//    second tier without recorded time (timing sets) and without a running timer; the task
//    tree also refuses an archived parent and the archived-only view (show-tasks mode 1).
//  - Drops (validateDrop): a pure function of the drag's facts (dragged row and its tiers,
//    target row and its tiers, on or above, modifiers, the number of task rows) that answers
//    none, generic or move and says what the list shows for it (the widened row, the row
//    marked as above the gap, the drop target's frame, tier and merge look, the pointer's
//    label and its size) and what a drop there does (TaskDropAction). The widgets apply it;
//    performDrop carries the action out in the named undo groups.
//  - A "single modifier" is exactly one of Shift, Ctrl, Alt, Meta held (nothing else among
//    the four): it turns a make-subtask drop into a merge.
//  - Duplicating a task's subtasks (duplicateTaskWithSubtasks).
//
// The lists' names are TaskListNames, the retried start of a new task's name editing
// TaskNameEditRetry. The structs and enums here are the rules' plain inputs and answers and
// stay with them. No widgets: lists in menubar/ and mainwindow/ use it. Main thread only
// (model objects of the main context).
#pragma once

#include "app/tasklists/TaskListNames.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

#include <array>
#include <functional>

class HVCDTask;
class HVManagedObjectContext;

// What differs between the two lists.
struct TaskListPolicy
{
    int rowHeight = 36;
    int footerHeight = 15;
    int wideRowHeight = 48;     // a task row opened as a drop gap
    int wideFooterHeight = 35;  // the footer opened as a drop gap
    // The list's number for HVCDTask::rebuildTaskChainWithTask (0 the panel, 1 the tree).
    qint32 origin = 0;
    // Add subtask: refuse an archived parent, and refuse in show-tasks mode 1.
    bool refuseSubtaskOfArchivedParent = false;
    bool refuseSubtaskInArchivedView = false;
    // Drop target frame on target row r: x by the target's ancestor tiers (a subtask target
    // has 0 or 1, a merge target 0 to 2), y = r × rowHeight + dropTargetYOffset.
    std::array<int, 2> subtaskTargetX{0, 0};
    std::array<int, 3> mergeTargetX{0, 0, 0};
    int dropTargetYOffset = -36;
    QSize dropTargetSize{80, 72};

    // The menu-bar panel: rows 36 (48 wide), footer 15 (35), origin 0; the drop target sits
    // one row above its row (x 0) and is two rows high, drawing at its bottom.
    static TaskListPolicy menuBarPanel();
    // The task tree: rows 26 (38), footer 15 (25), origin 1, archived parents and the
    // archived view refused; a subtask target at x 25 (top-level target) or 35 (child), a
    // merge target at x 0 (x 4 on a grandchild), y = r × 26 − 8.
    static TaskListPolicy taskTree();
};

enum class TaskDropPosition { On, Above };
enum class TaskDropAnswer { None, Generic, Move };
// What a drop does: nothing, move the dragged task (with its subtree) to the row's place in
// the display order, make it a subtask of the target, or merge it into the target.
enum class TaskDropAction { Nothing, Rearrange, MakeSubtask, Merge };

// The tiers of a listed task: numberOfAncestorTiers (0 top level, 1 child, 2 grandchild) and
// numberOfDescendantTiers (0 leaf, 1 children, 2 grandchildren).
struct TaskTierFacts
{
    int ancestorTiers = 0;
    int descendantTiers = 0;
};

// Everything a drop validation reads.
struct TaskDropRequest
{
    int draggedRow = -1;
    TaskTierFacts dragged;
    // The proposal of the table: on or above `row`.
    int row = 0;
    TaskDropPosition position = TaskDropPosition::Above;
    // The number of task rows (the footer is row taskRowCount).
    int taskRowCount = 0;
    // The task at `row` (row < taskRowCount); for a drop on the footer, the last task.
    TaskTierFacts target;
    // The dragged task's parent is the task at `row`.
    bool targetIsParentOfDragged = false;
    Qt::KeyboardModifiers modifiers;
    // Refusals: the drag comes from elsewhere, or a search term was entered at its start.
    bool fromOtherSource = false;
    bool searchTermEntered = false;
};

// The answer and what the list shows for it.
struct TaskDropDecision
{
    static constexpr int kNoRow = -2;

    TaskDropAnswer answer = TaskDropAnswer::None;
    TaskDropAction action = TaskDropAction::Nothing;
    // tiers of the dragged task with its subtasks (1 to 3); 0 when the drag was refused
    // before looking at it.
    int draggedTaskNumberOfTiers = 0;
    // The row opened as a drop gap, and the row above it that draws the gap's top; kNoRow.
    int wideRow = kNoRow;
    int aboveWideRow = kNoRow;
    // The drop target over the target row (make subtask or merge).
    bool showsDropTarget = false;
    QRect dropTargetFrame;
    int dropTargetRowTier = 1;
    bool merge = false;
    // The label beside the pointer; empty: none.
    QString label;
    QSize labelSize;

    bool operator==(const TaskDropDecision&) const = default;
};

namespace TaskListRules {

inline constexpr int kMaxTiers = 3;

// Exactly one of Shift, Ctrl, Alt and Meta.
bool isSingleModifier(Qt::KeyboardModifiers modifiers);

// Whether `parent` may get a subtask in a list with `policy` under show-tasks mode
// `showTasksMode` (tier, recorded time, running timer, and the policy's refusals).
bool mayAddSubtask(const HVCDTask* parent, const TaskListPolicy& policy, qint64 showTasksMode);

// The merge and make-subtask rules for dragging D onto T.
bool mayMerge(const TaskTierFacts& dragged, const TaskTierFacts& target, bool targetIsDragged);
bool mayMakeSubtask(const TaskTierFacts& dragged, const TaskTierFacts& target, bool targetIsParentOfDragged,
                    Qt::KeyboardModifiers modifiers);

// The validation of a proposed drop (see the header's introduction).
TaskDropDecision validateDrop(const TaskDropRequest& request, const TaskListPolicy& policy);

TaskTierFacts tierFactsOf(const HVCDTask* task);
// The request for dragging row `draggedRow` of `arranged` to `row`/`position`; a dragged row
// outside the list gives a request from another source (refused).
TaskDropRequest makeDropRequest(const QList<HVCDTask*>& arranged, int draggedRow, int row,
                                TaskDropPosition position, Qt::KeyboardModifiers modifiers);

// Carries out `decision.action` for the dragged task at `draggedRow` on the main context:
// a rearrangement and a make-subtask in an undo group "Rearrange Task" saved after it, a
// merge in an undo group "Merge Tasks" saved inside it. A subtask of a leaf target with
// recorded time or a running timer goes under a new parent "Untitled Task" with the target.
// False (nothing changed) when the action is Nothing or its tasks are gone.
bool performDrop(const TaskDropDecision& decision, const QList<HVCDTask*>& arranged, int draggedRow, int row,
                 const TaskListPolicy& policy, HVManagedObjectContext* context,
                 const std::function<void(HVManagedObjectContext*)>& save);

struct DuplicateOptions
{
    bool colours = true;
    bool descriptions = true;
    bool includeParent = true;
};

// A new "Untitled Task" holding copies of `source`'s children and grandchildren (names,
// colours and descriptions as the options say, rounding codes), hidden in both lists, in the
// source's order; the new task takes the source's colour, description (by the options) and
// rounding when includeParent is on, and becomes the first child of the source's parent.
// No undo group, no save: the caller wraps it ("Duplicate Tasks") and saves.
HVCDTask* duplicateTaskWithSubtasks(HVCDTask* source, const DuplicateOptions& options,
                                    HVManagedObjectContext* context);

} // namespace TaskListRules

