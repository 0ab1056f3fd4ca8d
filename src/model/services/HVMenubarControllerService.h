// The owner of the status item, as the model reaches it through HVDelegate.
#pragma once

#include "model/services/HVStatusItemViewService.h"

class HVMenubarControllerService
{
public:
    virtual ~HVMenubarControllerService() = default;
    virtual HVStatusItemViewService* statusItemView() = 0;
};
