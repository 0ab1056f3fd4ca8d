// Moving tasks in the tree by hand: a drop between the rows of a shown list, making a task
// the child of another, and putting a task and a sibling under a new parent. Each move
// builds the whole new display order and relinks only the links that change.
#include "model/tasks/HVCDTask.h"

#include "model/records/HVCDOrigin.h"
#include "model/records/HVModelGenerators.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVDisplayOrder.h"
#include "model/tasks/HVTaskColor.h"

#include "platform/Clock.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/HVDate.h"

namespace {

// The descendants of `task` in display order.
QList<HVCDTask*> descendantsInOrder(const HVCDTask* task, HVManagedObjectContext* context)
{
    const QList<HVCDTask*> descendants = task->getDescendantTasks();
    return HVCDTask::sortArrayOfTasksByViewPosition(descendants, context).value_or(descendants);
}

// `order` without the tasks of `moving`; the sequence `insert` takes the place of `anchor`
// (it holds the anchor itself where the anchor is to stay), or goes to the end without one.
QList<HVCDTask*> orderWith(const QList<HVCDTask*>& order, const QSet<HVCDTask*>& moving, const HVCDTask* anchor,
                           const QList<HVCDTask*>& insert)
{
    QList<HVCDTask*> result;
    result.reserve(order.size() + 1);
    bool inserted = false;
    for (HVCDTask* task : order) {
        if (task == anchor) {
            result.append(insert);
            inserted = true;
        } else if (!moving.contains(task)) {
            result.append(task);
        }
    }
    if (!inserted)
        result.append(insert);
    return result;
}

QSet<HVCDTask*> setOf(std::initializer_list<HVCDTask*> tasks, const QList<HVCDTask*>& more)
{
    QSet<HVCDTask*> result(tasks);
    for (HVCDTask* task : more)
        result.insert(task);
    return result;
}

// Whether `candidate` is `task` or lies below it: a parent that would close a circle.
bool isTaskOrBelow(const HVCDTask* candidate, const HVCDTask* task)
{
    for (const HVCDTask* t = candidate; t; t = t->parentTask()) {
        if (t == task)
            return true;
        if (t->parentTask() == t)
            break;
    }
    return false;
}

// The flag of the list a drop did not happen in.
bool otherListFlag(const HVCDTask* task, qint32 origin)
{
    return origin == 1 ? task->isVisibleInMenuBar() : task->isVisibleInDataSelection();
}

void setOtherListFlag(HVCDTask* task, qint32 origin, bool visible)
{
    if (origin == 1)
        task->setIsVisibleInMenuBar(visible);
    else
        task->setIsVisibleInDataSelection(visible);
}

void unarchive(HVCDTask* task)
{
    if (task && task->isArchived())
        task->setIsArchived(false);
}

// Clears the selection flag of `task` unless one of its descendants still carries it.
void deselectUnlessADescendantIsSelected(HVCDTask* task)
{
    if (task && !task->hasASelectedDescendantTaskIgnoringSelectionStateAndArchivedState())
        task->setTaskIsSelected(false);
}

} // namespace

void HVCDTask::rebuildTaskChainWithTask(HVCDTask* task, qint32 droppedIntoRow, qint32 origin,
                                        const QList<HVCDTask*>& tasksArray, HVManagedObjectContext* inContext)
{
    if (!task || !inContext)
        return;
    const auto rowCount = quint64(tasksArray.size());
    const auto row = quint64(qint64(droppedIntoRow));
    HVCDTask* rowTask = row < rowCount ? tasksArray.at(qsizetype(row)) : nullptr;

    // The new order: the task and its subtree before the row task, or at the end.
    const QList<HVCDTask*> order = HVDisplayOrder::currentOrder(inContext);
    const QList<HVCDTask*> descendants = descendantsInOrder(task, inContext);
    const QSet<HVCDTask*> moving = setOf({task}, descendants);
    // A drop onto the task's own place (its row or one of its subtree's) changes no order.
    if (!moving.contains(rowTask)) {
        QList<HVCDTask*> insert{task};
        insert.append(descendants);
        if (rowTask)
            insert.append(rowTask);
        HVDisplayOrder::relink(orderWith(order, moving, rowTask, insert));
    }

    HVCDTask* const oldParent = task->parentTask();
    const auto above = quint64(qint64(droppedIntoRow) - 1);
    HVCDTask* rowAbove = above < rowCount ? tasksArray.at(qsizetype(above))
                                          : (rowCount > 0 ? tasksArray.last() : nullptr);

    auto makeTopLevelEverywhere = [task] {
        task->setParentTask(nullptr);
        task->setIsVisibleInDataSelection(true);
        task->setIsVisibleInMenuBar(true);
    };
    HVCDTask* newParent = oldParent;
    if (droppedIntoRow < 1) {
        makeTopLevelEverywhere();
        newParent = nullptr;
    } else if (!rowAbove) {
        if (origin == 0 || origin == 1) {
            makeTopLevelEverywhere();
            newParent = nullptr;
        }
    } else {
        const qint32 rowTier = rowTask ? rowTask->numberOfAncestorTiers() : 0;
        const qint32 aboveTier = rowAbove->numberOfAncestorTiers();
        if (aboveTier > rowTier && aboveTier + task->numberOfDescendantTiers() <= 2)
            newParent = rowAbove->parentTask();
        else
            newParent = rowTask ? rowTask->parentTask() : nullptr;
        if (newParent && isTaskOrBelow(newParent, task))
            newParent = nullptr;
        task->setParentTask(newParent);

        if (origin == 0 || origin == 1) {
            bool visible = true;
            if (newParent && !otherListFlag(newParent, origin)) {
                visible = false;
            } else if (newParent) {
                const QString uuid = task->uuid();
                const QList<HVCDTask*> siblings = newParent->childTasks();
                visible = std::any_of(siblings.cbegin(), siblings.cend(), [&](HVCDTask* sibling) {
                    return sibling->uuid() != uuid && otherListFlag(sibling, origin);
                });
            }
            setOtherListFlag(task, origin, visible);
        }
    }

    if (oldParent && task->taskIsSelected()) {
        deselectUnlessADescendantIsSelected(oldParent);
        deselectUnlessADescendantIsSelected(oldParent->parentTask());
    }
    if (newParent && newParent != oldParent && !task->isArchived()) {
        unarchive(newParent);
        unarchive(newParent->parentTask());
    }
    fixTaskChain_inContext(inContext);
}

void HVCDTask::makeChildOfTask(HVCDTask* parent)
{
    HVManagedObjectContext* context = this->context();
    if (!parent || !context || isTaskOrBelow(parent, this))
        return;
    if (parent->numberOfAncestorTiers() + numberOfDescendantTiers() > 1)
        return;

    // The task shows as its new siblings show; a first child is hidden (the parent shows collapsed).
    const QList<HVCDTask*> siblings = parent->childTasks();
    HVCDTask* sibling = nullptr;
    for (HVCDTask* each : siblings) {
        if (each != this) {
            sibling = each;
            break;
        }
    }
    if (sibling) {
        setIsVisibleInMenuBar(sibling->isVisibleInMenuBar());
        setIsVisibleInDataSelection(sibling->isVisibleInDataSelection());
    } else if (!siblings.contains(this)) {
        setIsVisibleInMenuBar(false);
        setIsVisibleInDataSelection(false);
    }
    setParentTask(parent);

    const QList<HVCDTask*> order = HVDisplayOrder::currentOrder(context);
    const QList<HVCDTask*> descendants = descendantsInOrder(this, context);
    QList<HVCDTask*> insert{parent, this};
    insert.append(descendants);
    HVDisplayOrder::relink(orderWith(order, setOf({this, parent}, descendants), parent, insert));

    if (parent->isSelectedInDataSelection() || parent->hasASelectedAncestorTask()) {
        setTaskIsSelected(false);
        deselectAllDescendantTasks();
    }
}

HVCDTask* HVCDTask::makeChildOfNewParentTaskWithSibling(HVCDTask* sibling)
{
    HVManagedObjectContext* context = this->context();
    if (!sibling || !context || isTaskOrBelow(sibling, this))
        return nullptr;
    if (sibling->numberOfAncestorTiers() + numberOfDescendantTiers() >= 2)
        return nullptr;

    const QList<HVCDTask*> order = HVDisplayOrder::currentOrder(context);
    const QList<HVCDTask*> descendants = descendantsInOrder(this, context);
    const bool bothArchived = isArchived() && sibling->isArchived();

    auto* parent = context->insertNew<HVCDTask>(HVEntity::Task);
    parent->setUuid(HVModelGenerators::newUUID());
    parent->setTaskName(QStringLiteral("Untitled Task"));
    parent->setIsArchived(bothArchived);
    const Date now = Clock::shared().now();
    parent->setDate(now);
    const DateComponents today = DateAdditions::cc_componentsForMonthDayAndYear(now);
    parent->setCreatedDay(YearMonthDayFields::join(today.year, today.month, today.day));
    parent->setTaskColor(HVTaskColor::randomColorData());

    const bool taskInMenuBar = isVisibleInMenuBar();
    parent->setIsVisibleInMenuBar(sibling->isVisibleInMenuBar());
    parent->setIsVisibleInDataSelection(sibling->isVisibleInDataSelection());
    setIsVisibleInDataSelection(sibling->isVisibleInDataSelection());
    sibling->setIsVisibleInMenuBar(taskInMenuBar);
    parent->setIsVisibleDuringSearch(false);
    parent->setTaskIsSelected(false);

    if (HVCDTask* grandparent = sibling->parentTask()) {
        parent->setParentTask(grandparent);
        if (!bothArchived)
            unarchive(grandparent);
    }
    sibling->setParentTask(parent);
    setParentTask(parent);
    parent->addOrigin(HVCDOrigin::createOrGetOriginForThisDeviceAndThisUserWithType(0, context));

    // The new parent takes the sibling's place; the task and its subtree follow the
    // sibling's own subtree (the sibling usually has none).
    QList<HVCDTask*> siblingSubtree{sibling};
    siblingSubtree.append(descendantsInOrder(sibling, context));
    const QSet<HVCDTask*> moving = setOf({this}, descendants) + QSet<HVCDTask*>(siblingSubtree.cbegin(), siblingSubtree.cend());
    QList<HVCDTask*> insert{parent};
    insert.append(siblingSubtree);
    insert.append(this);
    insert.append(descendants);
    HVDisplayOrder::relink(orderWith(order, moving, sibling, insert));

    context->processPendingChanges();
    context->saveThroughDelegate();
    return parent;
}

bool HVCDTask::convertDescendantsToSiblings()
{
    if (!hasChildren())
        return false;
    HVCDTask* parent = parentTask();
    const bool inTaskTree = isVisibleInDataSelection();
    const bool inMenuBar = isVisibleInMenuBar();
    for (HVCDTask* descendant : getDescendantTasks()) {
        if (parent) {
            descendant->makeChildOfTask(parent);
        } else {
            // Below a top-level task the descendants become top-level tasks where they
            // stand: every one of them ends without children, so the order stays valid.
            descendant->setParentTask(nullptr);
        }
        descendant->setIsVisibleInDataSelection(inTaskTree);
        descendant->setIsVisibleInMenuBar(inMenuBar);
    }
    return true;
}
