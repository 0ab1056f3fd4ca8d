/*
 * Drives the additional-timers panel through AdditionalTimersView and optional hooks into the rest
 * of the menu bar. A show puts other panels away first, then raises, fills and fades in the view.
 * A hide fades it out and cleans up once the fade ends.
 */
#include "menubar/extras/AdditionalTimersPanelController.h"

#include "menubar/panel/window/MenuBarPanelWindow.h"

#include <algorithm>
#include <utility>

AdditionalTimersPanelController::AdditionalTimersPanelController(AdditionalTimersView& view, Hooks hooks)
    : m_view(view), m_hooks(std::move(hooks))
{}

void AdditionalTimersPanelController::showWithSortedTimings(const QList<HVCDTiming*>& timings, bool hideMainPanel)
{
    if (m_view.isVisible())
        return;
    if (hideMainPanel && m_hooks.mainPanelIsVisible && m_hooks.mainPanelIsVisible()
        && m_hooks.closeMainPanelUnlessDetached)
        m_hooks.closeMainPanelUnlessDetached();
    if (m_hooks.putAwayOtherPanels)
        m_hooks.putAwayOtherPanels();
    if (m_hooks.activate)
        m_hooks.activate();
    m_view.setAlpha(0);
    const int panelLevel = m_hooks.mainPanelLevel ? m_hooks.mainPanelLevel() : WindowLevel::Normal;
    // Ten levels above the menu-bar panel and at least one above the main menu, so a detached
    // panel left open does not cover it.
    m_view.setLevel(std::max(WindowLevel::MainMenu + 1, panelLevel + 10));
    m_view.makeKeyAndOrderFront();
    m_view.repositionAndResizeWithRunningTimings(timings);
    m_view.fadeTo(1, kFadeIn, {});
}

void AdditionalTimersPanelController::hide()
{
    if (!m_view.isVisible())
        return;
    AdditionalTimersView& view = m_view;
    // The callback holds the view, not this controller, and drops the pointers only after the
    // fade.
    m_view.fadeTo(0, kFadeOut, [&view] {
        view.orderOut();
        view.removeRotatingPointers();
    });
}

void AdditionalTimersPanelController::repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings)
{
    m_view.repositionAndResizeWithRunningTimings(timings);
}

void AdditionalTimersPanelController::reposition()
{
    m_view.reposition();
}
