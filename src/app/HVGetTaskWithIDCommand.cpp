/*
 * Looks a task up by the text of the direct parameter, leaving it in the previousTask slot.
 */
#include "app/HVGetTaskWithIDCommand.h"

#include "app/HVApplication.h"
#include "app/HVScriptTask.h"
#include "model/HVCDTask.h"

bool HVGetTaskWithIDCommand::performDefaultImplementation()
{
    HVApplication& app = application();
    HVManagedObjectContext* ctx = context();
    const std::optional<QString> id = textValue(directParameter());
    HVCDTask* task = nullptr;
    if (!reportParameterErrorIfEmpty() && !reportInvalidArguments({}, {}) && ctx && id)
        task = HVCDTask::getCoreDataTaskWithUUIDOrUID(*id, ctx);
    // Also reached on refusal, which clears the slot so that no earlier result lingers.
    app.setPreviousTask(task ? std::make_shared<HVScriptTask>(app, task) : nullptr);
    return task != nullptr;
}
