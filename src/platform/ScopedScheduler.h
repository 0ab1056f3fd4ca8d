// Installs a scheduler as the shared one for the life of a scope (tests).
#pragma once

#include "platform/Scheduler.h"

class ScopedScheduler
{
public:
    explicit ScopedScheduler(Scheduler& scheduler) : m_previous(&Scheduler::shared())
    {
        Scheduler::setShared(&scheduler);
    }
    ~ScopedScheduler() { Scheduler::setShared(m_previous); }
    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;

private:
    Scheduler* m_previous;
};
