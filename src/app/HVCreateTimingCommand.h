// Creates a finished timing: "taskID" (text: uuid or former id of a task without subtasks),
// "startDate" and "endDate" (dates, the end more than 10 seconds after the start), "note"
// (text). One undo step "Add Timing (Script)", saved. Any required argument missing or of
// another type refuses the command. Result slot: previousTiming (cleared on refusal).
// Empty arguments: the parameter error. Dates outside the span scripts may give, and an
// end at the reference date (the store's mark of a running timing), are refused with the
// invalid-argument error.
#pragma once

#include "app/HVScriptCommand.h"

class HVCreateTimingCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
    // The error text of an end at the reference date.
    static QString runningMarkError();
};
