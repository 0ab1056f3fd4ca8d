// An idle source with one figure for every kind of input (the backends share it): it
// answers secondsSinceAnyInput for each kind.
#pragma once

#include "timer/IdleSource.h"

class AnyInputIdleSource : public IdleSource
{
public:
    std::optional<double> secondsSinceLastEventType(HVInputEventType) override { return secondsSinceAnyInput(); }
};
