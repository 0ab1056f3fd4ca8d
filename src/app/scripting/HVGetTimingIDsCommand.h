// Lists timing uuids, filtered by "taskID" (uuid only: the task and its subtasks), by the
// start dates between "startDate" and "endDate" (both included; either may be absent) and
// by "includeArchived" (a boolean). With a date the list is sorted by start date. A date of
// another type counts as absent. Result slot: previousTimingIDs. Always answers yes; empty
// arguments list without filters.
#pragma once

#include "app/scripting/HVScriptCommand.h"

class HVGetTimingIDsCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
