/*
 * Makes a task from script arguments in two stages. All arguments are checked and the parent is
 * looked up before anything changes, so a refusal leaves the data untouched. Then creation,
 * placing under the parent, description and save run inside one named undo group, and the result
 * goes to the application's slot.
 */
#include "app/scripting/HVCreateTaskCommand.h"

#include "app/scripting/HVApplication.h"
#include "app/scripting/HVScriptTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"

bool HVCreateTaskCommand::performDefaultImplementation()
{
    HVApplication& app = application();
    HVManagedObjectContext* ctx = context();
    if (reportParameterErrorIfEmpty() || !ctx) {
        app.setPreviousTask(nullptr);
        return false;
    }
    if (reportInvalidArguments({QStringLiteral("name")}, {}))
        return false;
    // A name that is not text counts as absent and gives the untitled name.
    const QString name = fittedName(textValue(argument(QStringLiteral("name"))).value_or(HVScriptTask::kUntitledTaskName));

    HVCDTask* parent = nullptr;
    if (hasArgument(QStringLiteral("parentTaskID"))) {
        // A parent that is not found, has timings or is on the third tier refuses the
        // command and leaves the previous task as it was.
        const std::optional<QString> parentID = textValue(argument(QStringLiteral("parentTaskID")));
        parent = parentID ? HVCDTask::getCoreDataTaskWithUUIDOrUID(*parentID, ctx) : nullptr;
        // A parent with two ancestors is on the third tier, and its child would be on a fourth.
        if (!parent || !parent->timings().isEmpty() || parent->numberOfAncestorTiers() >= 2)
            return false;
    }

    if (reportChangeRefused())
        return false;
    HVCDTask* task = nullptr;
    // Handles earlier changes before the group opens, to keep them out of this undo step.
    ctx->processPendingChanges();
    {
        HVNamedUndoGroup group(ctx, HVScriptTask::kAddTaskActionName);
        task = HVCDTask::createCoreDataTaskWithName(name, false, ctx);
        if (task && parent)
            task->makeChildOfTask(parent);
        const std::optional<QString> description = textValue(argument(QStringLiteral("description")));
        if (task && description && !description->isEmpty())
            task->setTaskDescription(*description);
        app.saveContext();
    }
    if (!task) {
        app.setPreviousTask(nullptr);
        return false;
    }
    app.setPreviousTask(std::make_shared<HVScriptTask>(app, task));
    // After a failed save the answer is no, yet previousTask already holds the new task.
    return !reportChangeNotSaved();
}
