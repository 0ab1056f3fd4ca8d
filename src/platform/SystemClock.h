// The system's clock: the shared Clock unless a test installed another.
#pragma once

#include "platform/Clock.h"

class SystemClock final : public Clock
{
public:
    Date now() const override;
};
