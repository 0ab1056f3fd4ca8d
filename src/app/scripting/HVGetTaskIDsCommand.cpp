/*
 * Picks one of three fetches by the name and archive arguments and leaves the uuids in the result
 * slot. Before the store is loaded the list is empty and the answer is still yes.
 */
#include "app/scripting/HVGetTaskIDsCommand.h"

#include "app/scripting/HVApplication.h"
#include "model/tasks/HVCDTask.h"

bool HVGetTaskIDsCommand::performDefaultImplementation()
{
    // A refused argument returns before the slot is written, so earlier ids stay.
    if (reportInvalidArguments({}, {}))
        return false;
    HVManagedObjectContext* ctx = context();
    const bool includeArchived = booleanValue(argument(QStringLiteral("includeArchived")));
    QList<HVCDTask*> tasks;
    if (ctx) {
        if (const std::optional<QString> name = textValue(argument(QStringLiteral("name"))))
            tasks = HVCDTask::getTasksWithName(*name, includeArchived, ctx);
        else
            tasks = includeArchived ? HVCDTask::getAllTasks_inContext(ctx) : HVCDTask::getAllUnarchivedTasks_inContext(ctx);
    }
    QStringList ids;
    ids.reserve(tasks.size());
    for (const HVCDTask* task : std::as_const(tasks))
        ids.append(task->uuid());
    application().setPreviousTaskIDs(ids);
    return true;
}
