#pragma once

#include "platform/Feedback.h"

// The desktop's beep.
class SystemFeedback final : public Feedback
{
public:
    void playRefusalSound() override;
};
