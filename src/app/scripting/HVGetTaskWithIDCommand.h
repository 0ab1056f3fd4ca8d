// Looks a task up by the direct parameter, a uuid or one whole former id. Result slot:
// previousTask (cleared when none is found). Empty arguments: the parameter error.
#pragma once

#include "app/scripting/HVScriptCommand.h"

class HVGetTaskWithIDCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
