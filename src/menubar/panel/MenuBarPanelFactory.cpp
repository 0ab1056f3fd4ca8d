/*
 * Builds the panel controller on the given delegate, hands it the status item callback and gives
 * the caller ownership.
 */
#include "menubar/panel/MenuBarPanelFactory.h"

std::unique_ptr<AppMenuBarPanelController> makeMenuBarPanelController(AppDelegate& delegate,
                                                                      std::function<StatusItemModel*()> statusItem)
{
    return std::make_unique<AppMenuBarPanelController>(delegate, std::move(statusItem));
}
