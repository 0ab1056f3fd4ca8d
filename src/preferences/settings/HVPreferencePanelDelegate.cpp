/*
 * Decides when the preferences window closes by itself and when its controller may be released.
 * Both focus events go through mayClose(), which refuses while the main window is open or a modal
 * child shows. windowWillClose() schedules the release, and reset() cancels it.
 */
#include "preferences/settings/HVPreferencePanelDelegate.h"

#include "platform/Scheduler.h"
#include "preferences/settings/PreferencesHost.h"

namespace {
const QString kReleaseKey = QStringLiteral("deallocPreferenceController");
} // namespace

HVPreferencePanelDelegate::HVPreferencePanelDelegate(PreferencesHost& host, std::function<void()> closeWindow,
                                                     std::function<void()> release)
    : m_host(host), m_closeWindow(std::move(closeWindow)), m_release(std::move(release))
{
}

// The scheduled release captures this, so it must not stay pending after the object is gone.
HVPreferencePanelDelegate::~HVPreferencePanelDelegate() { Scheduler::shared().cancelAll(this); }

bool HVPreferencePanelDelegate::mayClose() const { return !m_host.mainWindowIsOpen() && !m_showsModalChild; }

void HVPreferencePanelDelegate::applicationDidResignActive()
{
    if (!mayClose())
        return;
    m_host.closeMenuBarPanel();
    if (m_closeWindow)
        m_closeWindow();
}

// Unlike a lost activation, this leaves the menu-bar panel as it is.
void HVPreferencePanelDelegate::focusMovedToWindow(bool isOrdinaryWindow, bool isSyncAlert)
{
    if (!isOrdinaryWindow || isSyncAlert || !mayClose())
        return;
    if (m_closeWindow)
        m_closeWindow();
}

void HVPreferencePanelDelegate::windowWillClose()
{
    reset(); // one release, 10 s after the last close
    Scheduler::shared().scheduleAfter(this, kReleaseKey, kReleaseDelay, [this] {
        if (m_release)
            m_release();
    });
}

void HVPreferencePanelDelegate::reset() { Scheduler::shared().cancel(this, kReleaseKey); }
