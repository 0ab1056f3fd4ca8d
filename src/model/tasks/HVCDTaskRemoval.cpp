// Deleting a task with its descendants, or alone with its children moved up. Each removal
// is one named undo step and is saved at once. The store deletes a task's timings and
// timing sets with it, so they stop counting in every total and list.
#include "model/tasks/HVCDTask.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"

namespace {

const QString kDeleteTask = QStringLiteral("Delete Task");
const QString kDeleteTasks = QStringLiteral("Delete Tasks");

void finish(HVManagedObjectContext* context)
{
    context->processPendingChanges();
    context->saveThroughDelegate();
}

} // namespace

bool HVCDTask::removeCoreDataTaskAndDescendants(HVCDTask* task)
{
    HVManagedObjectContext* context = task ? task->context() : nullptr;
    if (!context || task->isDeleted())
        return false;

    // The tasks to delete, each child after its own children, the task last. They are kept
    // as objects: another task sharing one of their uuids must not be deleted in their place.
    const QList<HVCDTask*> doomed = task->getDescendantTasksAndThisTask();

    HVNamedUndoGroup group(context);
    // Close the chain over the whole subtree.
    HVCDTask* prev = task->prevTask();
    HVCDTask* next = task->getNextTaskSkippingDescendants();
    if (prev)
        prev->setNextTask(next);
    else if (next)
        next->setPrevTask(nullptr);
    group.setActionName(doomed.size() == 1 ? kDeleteTask : kDeleteTasks);

    bool selectedDeleted = false;
    for (HVCDTask* each : doomed) {
        if (each->isDeleted())
            continue;
        if (!selectedDeleted)
            selectedDeleted = each->isSelectedInDataSelection();
        context->deleteObject(each);
    }
    finish(context);
    return selectedDeleted;
}

void HVCDTask::removeCoreDataTaskAndKeepDescendants(HVCDTask* task)
{
    HVManagedObjectContext* context = task ? task->context() : nullptr;
    if (!context || task->isDeleted())
        return;

    HVNamedUndoGroup group(context);
    group.setActionName(kDeleteTask);

    // Take the task alone out of the chain: its children now follow its predecessor.
    HVCDTask* prev = task->prevTask();
    HVCDTask* next = task->nextTask();
    if (prev)
        prev->setNextTask(next);
    else if (next)
        next->setPrevTask(nullptr);

    HVCDTask* parent = task->parentTask();
    for (HVCDTask* child : task->childTasks()) {
        child->setParentTask(parent);
        if (!parent) {
            child->setIsVisibleInMenuBar(true);
            child->setIsVisibleInDataSelection(true);
            continue;
        }
        if (task->isVisibleInMenuBar())
            child->setIsVisibleInMenuBar(true);
        if (task->isVisibleInDataSelection())
            child->setIsVisibleInDataSelection(true);
    }
    context->deleteObject(task);
    finish(context);
}
