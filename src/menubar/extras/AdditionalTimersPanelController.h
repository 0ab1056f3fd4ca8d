// The controller's side of the additional-timers panel: the small panel under the status
// item that lists every running timer when several run. Showing it puts the other panels
// away (the menu-bar panel only when asked and only while it hangs under the item, so a
// detached panel stays), raises it above them and fades it in; hiding fades it out and
// drops the rows' rotating pointers. The panel's own view (its rows, its placement under
// the item) is AdditionalTimersView, which a later piece of the panel provides; until one
// is installed there is no additional-timers panel and the status item asks for none.
//
// The status item reaches this object as its AdditionalTimersPanel (through the menu-bar
// panel controller, PanelControllerInterface::additionalTimersPanel). Main thread only.
#pragma once

#include "menubar/extras/AdditionalTimersView.h"

#include "app/interfaces/AdditionalTimersPanel.h"

#include <functional>

class AdditionalTimersPanelController : public AdditionalTimersPanel
{
public:
    static constexpr double kFadeIn = 0.2;
    static constexpr double kFadeOut = 0.15;

    struct Hooks
    {
        // The menu-bar panel is on screen.
        std::function<bool()> mainPanelIsVisible;
        // Closes the menu-bar panel unless it is detached.
        std::function<void()> closeMainPanelUnlessDetached;
        // Closes the add-note, idle-time and welcome panels when they show.
        std::function<void()> putAwayOtherPanels;
        // Brings the application to the front (not ignoring other applications).
        std::function<void()> activate;
        // The menu-bar panel window's level.
        std::function<int()> mainPanelLevel;
    };

    // `view`: not owned, must outlive the controller.
    AdditionalTimersPanelController(AdditionalTimersView& view, Hooks hooks);

    bool isVisible() const override { return m_view.isVisible(); }
    // Nothing when it shows already (the rows are not rebuilt).
    void showWithSortedTimings(const QList<HVCDTiming*>& timings, bool hideMainPanel) override;
    void hide() override;
    void repositionAndResizeWithRunningTimings(const QList<HVCDTiming*>& timings) override;
    void reposition() override;
    bool isUnderMouse() const override { return m_view.isUnderMouse(); }

private:
    AdditionalTimersView& m_view;
    Hooks m_hooks;
};
