// How the application makes its status item: the controller with the application's host,
// the system clock watcher, and the presenter the desktop allows, which it follows while the
// program runs (the tray host going away and coming back). The composition root
// hands makeStatusItemController to the launch as the status item's view factory:
//     factories.menubarController = [](AppDelegate& d) { return makeStatusItemController(d); };
// Main thread only, with a QApplication.
#pragma once

#include "app/ShellServices.h"
#include "menubar/statusitem/StatusItemPresenter.h"

#include <memory>

class AppDelegate;
class StatusItemModel;
class UserDefaults;

namespace StatusItemFactory {

using PresenterKind = StatusItemPresenterKind;

// The strip where the desktop has no system tray, or where the user default
// "HVStatusItemStrip" asks for it; else the tray.
PresenterKind choosePresenter(bool systemTrayAvailable, const UserDefaults& defaults);

} // namespace StatusItemFactory

std::unique_ptr<MenubarControllerInterface> makeStatusItemController(AppDelegate& delegate);

// The model of the status item the delegate holds; nullptr before the launch made it (or
// when it is not ours).
StatusItemModel* statusItemModelOf(AppDelegate& delegate);
