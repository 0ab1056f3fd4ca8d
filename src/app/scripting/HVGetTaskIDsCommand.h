// Lists task uuids: with "name" (text) the tasks whose whole name is exactly that, else all
// tasks; archived ones only with "includeArchived" (a boolean). Result slot: previousTaskIDs,
// in the fetch order. Always answers yes; empty arguments list without filters.
#pragma once

#include "app/scripting/HVScriptCommand.h"

class HVGetTaskIDsCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
