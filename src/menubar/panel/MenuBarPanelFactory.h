// How the application makes its menu-bar panel: the panel controller with the real window
// (HVMenuBarPanel, "mmain") under the status item, its content (search field, task table,
// buttons and gear menu) and the idle-time panel's window. The composition root hands it to
// the launch as the panel's view factory:
//     factories.panelController = [](AppDelegate& d) { return makeMenuBarPanelController(d); };
// The launch makes it after the status item and the store. The panel's size is kept under
// "NSWindow Frame MenuBarPanel" at the end of a live resize and restored here. Main thread
// only, with a QApplication.
#pragma once

#include "app/ShellServices.h"

#include <memory>

class AppDelegate;
class HVMenuBarPanel;
class HVMenuBarPanelContentView;

std::unique_ptr<PanelControllerInterface> makeMenuBarPanelController(AppDelegate& delegate);

// The panel window and its content of a controller the factory made; nullptr for others.
HVMenuBarPanel* menuBarPanelWindowOf(PanelControllerInterface* controller);
HVMenuBarPanelContentView* menuBarPanelContentOf(PanelControllerInterface* controller);
