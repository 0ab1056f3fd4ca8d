// How the application makes its menu-bar panel: the panel controller with the real window
// (HVMenuBarPanel, "mmain") under the status item, its content (search field, task table,
// buttons and gear menu) and the idle-time panel's window (AppMenuBarPanelController). The
// composition root hands it to the launch as the panel's view factory, with the model of
// the status item it made:
//     factories.panelController = [&](AppDelegate& d) { return makeMenuBarPanelController(d, statusItem); };
// The launch makes it after the status item and the store. The panel's size is kept under
// "NSWindow Frame MenuBarPanel" at the end of a live resize and restored here. Main thread
// only, with a QApplication.
#pragma once

#include "menubar/panel/AppMenuBarPanelController.h"

#include <functional>
#include <memory>

class AppDelegate;
class StatusItemModel;

// `statusItem` answers the status item's model while there is one (nullptr otherwise); it
// may be empty (no status item).
std::unique_ptr<AppMenuBarPanelController> makeMenuBarPanelController(AppDelegate& delegate,
                                                                      std::function<StatusItemModel*()> statusItem);
