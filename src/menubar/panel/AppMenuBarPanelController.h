// The menu-bar panel's controller as the application makes it (MenuBarPanelFactory): the
// controller with the real widgets it drives, the panel window (HVMenuBarPanel, "mmain")
// and its content, the idle-time panel's window, the additional-timers panel and the
// welcome panel. The widgets go before the controller. The status item's model comes from
// `statusItem` each time it is needed (the composition root hands over the one it made);
// an empty function or nullptr means there is none, and the panel then opens near the
// pointer. Main thread only, with a QApplication.
#pragma once

#include "menubar/panel/HVMenuBarPanelController.h"

#include <functional>
#include <memory>

class HVIdleTimePanelView;
class HVMenuBarPanel;
class HVMenuBarPanelContentView;
class HVStatusItemPanel;
class StatusItemModel;

class AppMenuBarPanelController : public HVMenuBarPanelController
{
public:
    AppMenuBarPanelController(AppDelegate& delegate, std::function<StatusItemModel*()> statusItem);
    ~AppMenuBarPanelController() override;

    HVMenuBarPanel* window() const { return m_window.get(); }
    HVMenuBarPanelContentView* contentView() const { return m_content; }

private:
    std::unique_ptr<HVMenuBarPanel> m_window;
    HVMenuBarPanelContentView* m_content = nullptr; // the window's child
    std::unique_ptr<HVIdleTimePanelView> m_idleView;
    std::unique_ptr<HVStatusItemPanel> m_timersPanel;
    std::unique_ptr<HVMenuBarPanel> m_welcome;
};
