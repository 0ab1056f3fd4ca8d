/*
 * Passes the bus interface's property read and method call on to the owning SingleInstance
 * unchanged.
 */
#include "app/launch/SingleInstanceAdaptor.h"

#include "app/launch/SingleInstance.h"

SingleInstanceAdaptor::SingleInstanceAdaptor(SingleInstance* owner) : QObject(owner), m_owner(owner) {}

bool SingleInstanceAdaptor::active() const
{
    return m_owner->isActive();
}

void SingleInstanceAdaptor::Activate()
{
    m_owner->activate();
}
