/*
 * Keeps the message's text and target alphas, and delays showing through one keyed job on the
 * shared Scheduler, which hideLogo() cancels. Hiding takes effect within the call.
 */
#include "mainwindow/sidebar/HVLogoState.h"

#include "platform/Scheduler.h"

namespace {
const QString kShowKey = QStringLiteral("reallyShowLogo");
} // namespace

HVLogoState::HVLogoState(double viewAlpha, double labelAlpha, QObject* parent)
    : QObject(parent), m_viewAlpha(viewAlpha), m_labelAlpha(labelAlpha)
{
}

HVLogoState::~HVLogoState()
{
    // The job's lambda captures `this`, so it must not outlive the object.
    Scheduler::shared().cancelAll(this);
}

bool HVLogoState::showIsPending() const
{
    return Scheduler::shared().isScheduled(this, kShowKey);
}

void HVLogoState::showLogo(const QVariantMap& userInfo)
{
    m_text = userInfo.contains(QStringLiteral("search")) ? kNoTimingsMatchingSearch : kNoTimingsSelected;
    if (m_viewAlpha < 1) {
        // A repeated show restarts the delay: calls at 0 s and 0.3 s show the message at 0.8 s.
        Scheduler::shared().cancel(this, kShowKey);
        Scheduler::shared().scheduleAfter(this, kShowKey, kShowDelay, [this] { reallyShowLogo(); });
    }
    emit changed();
}

void HVLogoState::reallyShowLogo()
{
    m_viewAlpha = 1;
    m_labelAlpha = 1;
    emit changed();
}

void HVLogoState::hideLogo()
{
    Scheduler::shared().cancel(this, kShowKey);
    if (m_viewAlpha > 0)
        m_viewAlpha = 0;
    if (m_labelAlpha > 0)
        m_labelAlpha = 0;
    emit changed();
}
