/*
 * Each getter asks the weak handle afresh and gives an empty string when the task or its parent is
 * missing. The setters return quietly before touching anything if a value, the task or the context
 * is missing. Otherwise they process pending changes, open a named undo group, edit the task and
 * save while the group is still open.
 */
#include "app/scripting/HVScriptTask.h"

#include "app/scripting/HVApplication.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"

HVScriptTask::HVScriptTask(HVApplication& application, HVCDTask* task) : m_application(application), m_task(task) {}

std::shared_ptr<HVScriptTask> HVScriptTask::makeNew(HVApplication& application)
{
    auto object = std::make_shared<HVScriptTask>(application);
    HVManagedObjectContext* context = application.managedObjectContext();
    if (!context)
        return object;
    // Earlier changes are processed before the group opens, so that they are not counted in this
    // undo step.
    context->processPendingChanges();
    HVNamedUndoGroup group(context, kAddTaskActionName);
    // Saves through the context's delegate inside the group.
    object->setTask(HVCDTask::createCoreDataTaskWithName(kUntitledTaskName, true, context));
    return object;
}

QString HVScriptTask::uniqueID() const
{
    const HVCDTask* task = m_task.get();
    return task ? task->uuid() : QString();
}

QString HVScriptTask::name() const
{
    const HVCDTask* task = m_task.get();
    return task ? task->taskName() : QString();
}

QString HVScriptTask::parentTaskID() const
{
    const HVCDTask* task = m_task.get();
    const HVCDTask* parent = task ? task->parentTask() : nullptr;
    return parent ? parent->uuid() : QString();
}

void HVScriptTask::setName(const std::optional<QString>& name)
{
    HVCDTask* task = m_task.get();
    HVManagedObjectContext* context = m_application.managedObjectContext();
    if (!name || !task || !context)
        return;
    context->processPendingChanges();
    HVNamedUndoGroup group(context, kRenameTaskActionName);
    task->setTaskName(*name);
    m_application.saveContext();
}

void HVScriptTask::setParentTaskID(const std::optional<QString>& parentID)
{
    HVCDTask* task = m_task.get();
    HVManagedObjectContext* context = m_application.managedObjectContext();
    if (!parentID || !task || !context)
        return;
    HVCDTask* parent = HVCDTask::getCoreDataTaskWithUUIDOrUID(*parentID, context);
    if (!parent || parent == task || parent->uuid() == task->uuid())
        return;
    // A top-tier parent (0) accepts a task with one tier of children (1), which makes three tiers.
    // A parent with one ancestor refuses it, as 1 + 1 = 2. This also prevents cycles: a descendant
    // of the task has at least one ancestor, and the task at least one tier below it.
    if (!parent->timings().isEmpty() || parent->numberOfAncestorTiers() + task->numberOfDescendantTiers() >= 2)
        return;
    context->processPendingChanges();
    HVNamedUndoGroup group(context, kRearrangeTaskActionName);
    task->makeChildOfTask(parent);
    m_application.saveContext();
}
