// Creates a task: "name" (text; "Untitled Task" when absent), "parentTaskID" (uuid or former
// id of a parent without timings on the first or second tier), "description" (text). One
// undo step "Add Task (Script)", saved; the task goes to the top of the task order, or
// directly under its parent. Result slot: previousTask (cleared when nothing was made; left
// as it was when the parent is refused). Empty arguments: the parameter error.
#pragma once

#include "app/scripting/HVScriptCommand.h"

class HVCreateTaskCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
