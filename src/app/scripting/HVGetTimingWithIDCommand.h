// Looks a timing up by the direct parameter, a uuid (an empty id finds nothing). Result slot:
// previousTiming (cleared when none is found). Empty arguments: the parameter error.
#pragma once

#include "app/scripting/HVScriptCommand.h"

class HVGetTimingWithIDCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
