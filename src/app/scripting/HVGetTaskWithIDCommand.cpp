/*
 * Resolves one id to a task and answers whether it was found. The slot is written on every path,
 * so a failed lookup cannot leave an earlier task there.
 */
#include "app/scripting/HVGetTaskWithIDCommand.h"

#include "app/scripting/HVApplication.h"
#include "app/scripting/HVScriptTask.h"
#include "model/tasks/HVCDTask.h"

bool HVGetTaskWithIDCommand::performDefaultImplementation()
{
    HVApplication& app = application();
    HVManagedObjectContext* ctx = context();
    const std::optional<QString> id = textValue(directParameter());
    HVCDTask* task = nullptr;
    // The checks set the script error themselves; the lookup runs only after they pass.
    if (!reportParameterErrorIfEmpty() && !reportInvalidArguments({}, {}) && ctx && id)
        task = HVCDTask::getCoreDataTaskWithUUIDOrUID(*id, ctx);
    app.setPreviousTask(task ? std::make_shared<HVScriptTask>(app, task) : nullptr);
    return task != nullptr;
}
