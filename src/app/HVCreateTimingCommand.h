// Creates a finished timing: "taskID" (text: uuid or former id of a task without subtasks),
// "startDate" and "endDate" (dates, the end more than 10 seconds after the start), "note"
// (text). One undo step "Add Timing (Script)", saved. Any required argument missing or of
// another type refuses the command. Result slot: previousTiming (cleared on refusal).
// Empty arguments: the parameter error.
#pragma once

#include "app/HVScriptCommand.h"

class HVCreateTimingCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
