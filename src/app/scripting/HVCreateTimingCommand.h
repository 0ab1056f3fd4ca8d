// Creates a finished timing: "taskID" (text: uuid or former id of a task without subtasks),
// "startDate" and "endDate" (dates, the end more than 10 seconds after the start), "note"
// (text). One undo step "Add Timing (Script)", saved. Any required argument missing or of
// another type refuses the command. Result slot: previousTiming (cleared on refusal).
// Empty arguments: the parameter error. Dates outside the span scripts may give, an end at
// the reference date (the store's mark of a running timing) and a timing longer than
// kLongestTiming are refused with the invalid-argument error.
#pragma once

#include "app/scripting/HVScriptCommand.h"
#include "timer/HVTimerControllerOSX.h"

class HVCreateTimingCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
    // The longest timing taken: 96 hours, where the application splits a running timing.
    static constexpr double kLongestTiming = HVTimerControllerOSX::kOvertimeLimit;
    // The error texts of an end at the reference date and of a timing longer than that.
    static QString runningMarkError();
    static QString tooLongError();
};
