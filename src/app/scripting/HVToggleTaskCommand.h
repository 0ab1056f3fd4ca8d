// Toggles the timer of the task whose uuid is the direct parameter (a former id finds
// nothing), exactly as its timer button in the panel does: the same undo names, the other
// timers stopped unless several may run, the user script and the add-note panel. Answers
// what the toggle answered; no result slot. Empty arguments: the parameter error.
#pragma once

#include "app/scripting/HVScriptCommand.h"

class HVToggleTaskCommand final : public HVScriptCommand
{
public:
    using HVScriptCommand::HVScriptCommand;
    bool performDefaultImplementation() override;
};
