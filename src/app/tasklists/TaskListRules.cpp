/*
 * Decides and carries out task drags, and checks subtask adding and duplicates tasks, in trees of
 * at most three tiers. makeDropRequest reduces live tasks to plain tier numbers, validateDrop
 * turns these into a decision without touching the model, and performDrop applies the decision's
 * action to the tasks at the given rows. performDrop does not check tiers again, so its decision
 * has to come from the same arrangement of rows. Duplication is separate from the drops and leaves
 * undo and saving to its caller.
 */
#include "app/tasklists/TaskListRules.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"

#include <QSet>

TaskListPolicy TaskListPolicy::menuBarPanel()
{
    // The struct's default values are the panel's numbers, so changing a default changes the
    // panel; taskTree sets each field itself and is not affected.
    return TaskListPolicy{};
}

TaskListPolicy TaskListPolicy::taskTree()
{
    TaskListPolicy policy;
    policy.rowHeight = 26;
    policy.footerHeight = 15;
    policy.wideRowHeight = 38;
    policy.wideFooterHeight = 25;
    policy.origin = 1;
    policy.refuseSubtaskOfArchivedParent = true;
    policy.refuseSubtaskInArchivedView = true;
    policy.subtaskTargetX = {25, 35};
    policy.mergeTargetX = {0, 0, 4};
    policy.dropTargetYOffset = -8;
    policy.dropTargetSize = QSize(80, 42);
    return policy;
}

namespace TaskListRules {

bool isSingleModifier(Qt::KeyboardModifiers modifiers)
{
    // Masking first keeps other flags, such as the keypad's, out of the comparison: Shift with a
    // keypad key still counts as single, Shift+Alt does not, and no modifier at all gives false.
    const Qt::KeyboardModifiers four =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return four == Qt::ShiftModifier || four == Qt::ControlModifier || four == Qt::AltModifier ||
           four == Qt::MetaModifier;
}

bool mayAddSubtask(const HVCDTask* parent, const TaskListPolicy& policy, qint64 showTasksMode)
{
    if (!parent || parent->isDeleted())
        return false;
    // A grandchild has 2 ancestor tiers and is refused (2 >= 3 - 1), as its subtask would open a
    // fourth tier.
    if (parent->numberOfAncestorTiers() >= kMaxTiers - 1)
        return false;
    if (!parent->timingSets().isEmpty() || parent->hasARunningTiming())
        return false;
    if (policy.refuseSubtaskOfArchivedParent && parent->isArchived())
        return false;
    if (policy.refuseSubtaskInArchivedView && showTasksMode == 1)
        return false;
    return true;
}

bool mayMerge(const TaskTierFacts& dragged, const TaskTierFacts& target, bool targetIsDragged)
{
    if (targetIsDragged)
        return false;
    // A leaf merges only with a leaf, and a task with subtasks only with another that has some.
    if ((dragged.descendantTiers == 0) != (target.descendantTiers == 0))
        return false;
    // The dragged task's lower tiers are counted from the target's tier: one tier of subtasks onto
    // a child gives 1 + 1 = 2 and passes, two tiers give 3 and fail.
    return dragged.descendantTiers + target.ancestorTiers <= kMaxTiers - 1;
}

bool mayMakeSubtask(const TaskTierFacts& dragged, const TaskTierFacts& target, bool targetIsParentOfDragged,
                    Qt::KeyboardModifiers modifiers)
{
    // Here the dragged task takes a tier of its own below the target, hence the + 1: a leaf onto a
    // child gives 0 + 1 + 1 = 2 and passes, a task with subtasks gives 3 and fails.
    return dragged.descendantTiers + 1 + target.ancestorTiers <= kMaxTiers - 1 && !targetIsParentOfDragged &&
           !isSingleModifier(modifiers);
}

namespace {

void openGap(TaskDropDecision& d, int row, bool markAbove)
{
    d.wideRow = row;
    if (markAbove && row > 0)
        d.aboveWideRow = row - 1;
}

void answerAtEnd(TaskDropDecision& d, const TaskDropRequest& r)
{
    openGap(d, r.taskRowCount, false);
    // The last task is already at the end, so the footer still opens as a gap but the answer stays
    // None and the action Nothing.
    if (r.draggedRow == r.taskRowCount - 1)
        return;
    d.answer = TaskDropAnswer::Move;
    d.action = TaskDropAction::Rearrange;
}

void showTarget(TaskDropDecision& d, const TaskDropRequest& r, const TaskListPolicy& policy, bool merge)
{
    // The clamps keep both array indexes in range; subtaskTargetX has two entries, so its index
    // stops at 1.
    const int ta = qBound(0, r.target.ancestorTiers, 2);
    const int x = merge ? policy.mergeTargetX[size_t(ta)] : policy.subtaskTargetX[size_t(qMin(ta, 1))];
    d.showsDropTarget = true;
    d.merge = merge;
    d.dropTargetRowTier = ta + 1;
    // For row 3 the tree gives y = 3 × 26 - 8 = 70 and the panel 3 × 36 - 36 = 72.
    d.dropTargetFrame = QRect(QPoint(x, r.row * policy.rowHeight + policy.dropTargetYOffset), policy.dropTargetSize);
    d.answer = TaskDropAnswer::Move;
}

} // namespace

TaskDropDecision validateDrop(const TaskDropRequest& r, const TaskListPolicy& policy)
{
    TaskDropDecision d;
    if (r.searchTermEntered || r.fromOtherSource || r.draggedRow < 0 || r.draggedRow >= r.taskRowCount)
        return d;
    const int tiers = r.dragged.descendantTiers + 1;
    d.draggedTaskNumberOfTiers = tiers;
    const int n = r.taskRowCount;

    if (r.position == TaskDropPosition::Above) {
        // The gaps on either side of the dragged row leave it in place: with row 2 dragged, gaps 2
        // and 3 answer Generic and open nothing. This test comes before the footer's, so the last
        // row held just above the footer is answered here.
        if (r.row == r.draggedRow || r.row == r.draggedRow + 1) {
            d.answer = TaskDropAnswer::Generic;
            d.action = TaskDropAction::Rearrange;
        } else if (r.row >= n) {
            answerAtEnd(d, r);
        } else if (r.row >= 0 && r.target.ancestorTiers + tiers <= kMaxTiers) {
            // The moved task takes the tier of the row below the gap: a task with one tier of
            // subtasks fits above a child (1 + 2 = 3) but not above a grandchild (2 + 2 = 4).
            openGap(d, r.row, true);
            d.answer = TaskDropAnswer::Move;
            d.action = TaskDropAction::Rearrange;
        }
        return d;
    }

    if (r.row >= n) {
        // On the footer: the task goes to the end, under the last task's tier.
        if (r.target.ancestorTiers + tiers <= kMaxTiers)
            answerAtEnd(d, r);
        return d;
    }
    if (r.row < 0)
        return d;

    const bool targetIsDragged = r.row == r.draggedRow;
    const bool merge = mayMerge(r.dragged, r.target, targetIsDragged);
    // A task is never its own subtask (the model refuses it; the list offers nothing there).
    const bool subtask =
        !targetIsDragged && mayMakeSubtask(r.dragged, r.target, r.targetIsParentOfDragged, r.modifiers);
    // Make-subtask wins when both are possible, and the longer label then mentions the merge. A
    // single held modifier makes `subtask` false, so the same drop falls through to the merge
    // branch. With neither possible the decision keeps its None answer.
    if (subtask) {
        showTarget(d, r, policy, false);
        d.action = TaskDropAction::MakeSubtask;
        d.label = merge ? TaskListNames::kMakeSubtaskOrMergeLabel : TaskListNames::kMakeSubtaskLabel;
        d.labelSize = merge ? TaskListNames::kMakeSubtaskOrMergeLabelSize : TaskListNames::kMakeSubtaskLabelSize;
    } else if (merge) {
        showTarget(d, r, policy, true);
        d.action = TaskDropAction::Merge;
        d.label = TaskListNames::kMergeTasksLabel;
        d.labelSize = TaskListNames::kMergeTasksLabelSize;
    }
    return d;
}

TaskTierFacts tierFactsOf(const HVCDTask* task)
{
    // A null or deleted task gives 0 and 0, the same as a top-level leaf, so callers cannot tell
    // from the result whether the task exists.
    if (!task || task->isDeleted())
        return {};
    return {task->numberOfAncestorTiers(), task->numberOfDescendantTiers()};
}

TaskDropRequest makeDropRequest(const QList<HVCDTask*>& arranged, int draggedRow, int row, TaskDropPosition position,
                                Qt::KeyboardModifiers modifiers)
{
    // searchTermEntered cannot be derived from these arguments and stays false; a list that wants
    // that refusal sets it before calling validateDrop.
    TaskDropRequest r;
    r.taskRowCount = int(arranged.size());
    r.draggedRow = draggedRow;
    r.row = row;
    r.position = position;
    r.modifiers = modifiers;
    if (draggedRow < 0 || draggedRow >= arranged.size()) {
        r.fromOtherSource = true;
        return r;
    }
    const HVCDTask* dragged = arranged.at(draggedRow);
    r.dragged = tierFactsOf(dragged);
    const HVCDTask* target = nullptr;
    if (row >= 0 && row < arranged.size())
        target = arranged.at(row);
    else if (row >= arranged.size() && !arranged.isEmpty())
        target = arranged.last();
    r.target = tierFactsOf(target);
    // On the footer `target` is the last task and lends only its tiers, so the row test keeps it
    // from being taken for the parent dropped on.
    r.targetIsParentOfDragged = target && row < arranged.size() && dragged->parentTask() == target;
    return r;
}

bool performDrop(const TaskDropDecision& decision, const QList<HVCDTask*>& arranged, int draggedRow, int row,
                 const TaskListPolicy& policy, HVManagedObjectContext* context,
                 const std::function<void(HVManagedObjectContext*)>& save)
{
    if (!context || draggedRow < 0 || draggedRow >= arranged.size())
        return false;
    HVCDTask* dragged = arranged.at(draggedRow);
    if (!dragged || dragged->isDeleted())
        return false;
    // A row outside the list or a deleted task leaves no target. Rearrange needs only the row
    // number and goes on, while MakeSubtask and Merge return false.
    HVCDTask* target = row >= 0 && row < arranged.size() ? arranged.at(row) : nullptr;
    if (target && target->isDeleted())
        target = nullptr;

    switch (decision.action) {
    case TaskDropAction::Nothing:
        return false;
    case TaskDropAction::Rearrange: {
        {
            // The inner scope destroys the group before `save` is called.
            HVNamedUndoGroup group(context, TaskListNames::kRearrangeTaskActionName);
            // Below the footer counts as the end of the list.
            const qint32 at = qint32(qBound(0, row, int(arranged.size())));
            HVCDTask::rebuildTaskChainWithTask(dragged, at, policy.origin, arranged, context);
        }
        if (save)
            save(context);
        return true;
    }
    case TaskDropAction::MakeSubtask: {
        if (!target || target == dragged)
            return false;
        bool changed = false;
        {
            HVNamedUndoGroup group(context, TaskListNames::kRearrangeTaskActionName);
            // mayAddSubtask refuses a parent with recorded time or a running timer, but a drop on
            // such a leaf puts both tasks under a new parent. A target that already has children
            // takes the dragged task directly.
            if (!target->hasChildren() && (!target->timingSets().isEmpty() || target->hasARunningTiming())) {
                changed = dragged->makeChildOfNewParentTaskWithSibling(target) != nullptr;
            } else {
                dragged->makeChildOfTask(target);
                // makeChildOfTask may refuse the move, so the parent is read back to learn whether
                // it happened. The save below runs in either case.
                changed = dragged->parentTask() == target;
            }
        }
        if (save)
            save(context);
        return changed;
    }
    case TaskDropAction::Merge: {
        if (!target || target == dragged)
            return false;
        // This group lives until the return, so unlike in the other two actions the save runs
        // while it is still open.
        HVNamedUndoGroup group(context, TaskListNames::kMergeTasksActionName);
        target->mergeWithTask(dragged);
        if (save)
            save(context);
        return true;
    }
    }
    return false;
}

namespace {

HVCDTask* copyOf(HVCDTask* source, const QString& name, const DuplicateOptions& options, bool copyLook,
                 HVManagedObjectContext* context)
{
    HVCDTask* copy = HVCDTask::createCoreDataTaskWithName(name, false, context);
    if (!copy)
        return nullptr;
    if (copyLook) {
        if (options.colours)
            copy->setTaskColor(source->taskColor());
        if (options.descriptions)
            copy->setTaskDescription(source->taskDescription());
        // Rounding has no option of its own and follows `copyLook` alone; colour and description
        // need their option as well.
        copy->setRounding(source->rounding());
    }
    return copy;
}

QList<HVCDTask*> childrenInOrder(const HVCDTask* task, HVManagedObjectContext* context)
{
    const QList<HVCDTask*> children = task->childTasks();
    if (children.isEmpty())
        return {};
    // The set loses the list's order and the sort restores the displayed one; if the sort gives no
    // value, the order of childTasks is used.
    return HVCDTask::sortSetOfTasksByViewPosition(QSet<HVCDTask*>(children.begin(), children.end()), context)
        .value_or(children);
}

// Copies of `source`'s children under `copyParent`, walked from last to first (each copy goes
// right after its parent, so the copies end in the source's order), and their children
// below them when `depth` allows.
void copyChildren(HVCDTask* source, HVCDTask* copyParent, int depth, const DuplicateOptions& options,
                  HVManagedObjectContext* context)
{
    const QList<HVCDTask*> children = childrenInOrder(source, context);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        HVCDTask* child = *it;
        HVCDTask* copy = copyOf(child, child->taskName(), options, true, context);
        // A child that cannot be copied is left out with its whole subtree, and its siblings are
        // still copied.
        if (!copy)
            continue;
        copy->makeChildOfTask(copyParent);
        copy->setIsVisibleInDataSelection(false);
        copy->setIsVisibleInMenuBar(false);
        if (depth > 1)
            copyChildren(child, copy, depth - 1, options, context);
    }
}

} // namespace

HVCDTask* duplicateTaskWithSubtasks(HVCDTask* source, const DuplicateOptions& options, HVManagedObjectContext* context)
{
    if (!source || source->isDeleted() || !context)
        return nullptr;
    // With includeParent off the new task gets only its name, while the copied subtasks keep their
    // look by the other options.
    HVCDTask* copy = copyOf(source, TaskListNames::kUntitledTask, options, options.includeParent, context);
    if (!copy)
        return nullptr;
    if (HVCDTask* parent = source->parentTask())
        copy->makeChildOfTask(parent);
    // Depth 2 copies children and then grandchildren, which is the lowest tier kMaxTiers allows.
    copyChildren(source, copy, 2, options, context);
    return copy;
}

} // namespace TaskListRules
