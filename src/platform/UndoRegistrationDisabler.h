// Disables undo registration (UndoRegistrar) for a scope and restores exactly the level it
// found.
#pragma once

#include "platform/UndoRegistrar.h"

class UndoRegistrationDisabler
{
public:
    explicit UndoRegistrationDisabler(UndoRegistrar* registrar) : m_registrar(registrar)
    {
        if (m_registrar)
            m_registrar->disableUndoRegistration();
    }
    ~UndoRegistrationDisabler()
    {
        // A reset of the registrar inside the scope has enabled registration already;
        // enabling again would be misuse (and must not throw from a destructor).
        if (m_registrar && !m_registrar->isUndoRegistrationEnabled())
            m_registrar->enableUndoRegistration();
    }
    UndoRegistrationDisabler(const UndoRegistrationDisabler&) = delete;
    UndoRegistrationDisabler& operator=(const UndoRegistrationDisabler&) = delete;

private:
    UndoRegistrar* m_registrar;
};
