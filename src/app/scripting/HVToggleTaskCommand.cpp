/*
 * Checks the arguments, finds the task and asks whether changes are refused before it toggles
 * anything; the answer is true when the toggle succeeded and no failed save was reported.
 */
#include "app/scripting/HVToggleTaskCommand.h"

#include "app/scripting/HVApplication.h"
#include "model/tasks/HVCDTask.h"

bool HVToggleTaskCommand::performDefaultImplementation()
{
    HVManagedObjectContext* ctx = context();
    if (reportParameterErrorIfEmpty() || !ctx || reportInvalidArguments({}, {}))
        return false;
    const std::optional<QString> uuid = textValue(directParameter());
    HVCDTask* task = uuid ? HVCDTask::getCoreDataTaskWithUUID(*uuid, ctx) : nullptr;
    if (!task || reportChangeRefused())
        return false;
    return application().toggleTask(task) && !reportChangeNotSaved();
}
