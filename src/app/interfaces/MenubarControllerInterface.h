// The owner of the status item, as the shell uses it. The application delegate holds it as
// a nullable pointer (ShellServices.h says why); the status item implements it, tests
// install fakes. Main thread only.
#pragma once

#include "app/interfaces/StatusItemViewInterface.h"
#include "model/services/HVMenubarControllerService.h"

class MenubarControllerInterface : public HVMenubarControllerService
{
public:
    StatusItemViewInterface* statusItemView() override = 0;
    // Removes the status item (the application is ending).
    virtual void close() = 0;
};
