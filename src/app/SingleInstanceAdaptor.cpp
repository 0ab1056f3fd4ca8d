/*
 * Forwards active() and Activate() to the SingleInstance, which as QObject parent also deletes the
 * adaptor.
 */
#include "app/SingleInstanceAdaptor.h"

#include "app/SingleInstance.h"

SingleInstanceAdaptor::SingleInstanceAdaptor(SingleInstance* owner) : QObject(owner), m_owner(owner) {}

bool SingleInstanceAdaptor::active() const
{
    return m_owner->isActive();
}

void SingleInstanceAdaptor::Activate()
{
    m_owner->activate();
}
