/*
 * Toggles the task whose uuid is the direct parameter, through the application object.
 */
#include "app/HVToggleTaskCommand.h"

#include "app/HVApplication.h"
#include "model/HVCDTask.h"

bool HVToggleTaskCommand::performDefaultImplementation()
{
    HVManagedObjectContext* ctx = context();
    if (reportParameterErrorIfEmpty() || !ctx || reportInvalidArguments({}, {}))
        return false;
    const std::optional<QString> uuid = textValue(directParameter());
    HVCDTask* task = uuid ? HVCDTask::getCoreDataTaskWithUUID(*uuid, ctx) : nullptr;
    if (!task || reportChangeRefused())
        return false;
    // The save is asked about only after a toggle that succeeded, so yes means both went through.
    return application().toggleTask(task) && !reportChangeNotSaved();
}
