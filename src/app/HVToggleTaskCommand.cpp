#include "app/HVToggleTaskCommand.h"

#include "app/HVApplication.h"
#include "model/HVCDTask.h"

bool HVToggleTaskCommand::performDefaultImplementation()
{
    HVManagedObjectContext* ctx = context();
    if (reportParameterErrorIfEmpty() || !ctx)
        return false;
    const std::optional<QString> uuid = textValue(directParameter());
    HVCDTask* task = uuid ? HVCDTask::getCoreDataTaskWithUUID(*uuid, ctx) : nullptr;
    if (!task)
        return false;
    return application().toggleTask(task);
}
