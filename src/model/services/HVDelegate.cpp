/*
 * Keeps one application-wide delegate reachable without owning it. Each delegate holds a shared
 * token containing its own address, and weak references watch that token, so they give null once
 * the delegate is gone. A mutex guards the registered reference.
 */
#include "model/services/HVDelegate.h"

#include "model/records/HVCDPreferences.h"

#include <QMutex>

namespace {
QMutex s_applicationDelegateMutex;
HVDelegate::WeakRef s_applicationDelegate;
} // namespace

HVDelegate::HVDelegate() : m_token(std::make_shared<HVDelegate*>(this)) {}

HVDelegate::~HVDelegate() = default;

HVDelegate::WeakRef::WeakRef(HVDelegate* delegate)
{
    if (delegate)
        m_token = delegate->m_token;
}

HVDelegate* HVDelegate::WeakRef::get() const
{
    const std::shared_ptr<HVDelegate*> token = m_token.lock();
    return token ? *token : nullptr;
}

HVDelegate* HVDelegate::applicationDelegate()
{
    QMutexLocker lock(&s_applicationDelegateMutex);
    return s_applicationDelegate.get();
}

void HVDelegate::setApplicationDelegate(HVDelegate* delegate)
{
    QMutexLocker lock(&s_applicationDelegateMutex);
    s_applicationDelegate = WeakRef(delegate);
}

// Gives 0 when there is no delegate or it has no preferences.
int hvNewDayHour(HVDelegate* delegate)
{
    HVCDPreferences* preferences = delegate ? delegate->cdPreferences() : nullptr;
    return preferences ? preferences->newDay() : 0;
}
