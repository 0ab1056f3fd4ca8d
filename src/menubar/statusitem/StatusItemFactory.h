// How the application makes its status item: the controller with the application's host,
// the system clock watcher, and the presenter the desktop allows, which it follows while the
// program runs (the tray host going away and coming back). The composition root
// hands makeStatusItemController to the launch as the status item's view factory, and keeps
// the controller's model for the panel and the sleep watch:
//     factories.menubarController = [&](AppDelegate& d) { auto c = makeStatusItemController(d); ... };
// Main thread only, with a QApplication.
#pragma once

#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include <QString>

#include <memory>

class AppDelegate;
class UserDefaults;

namespace StatusItemFactory {

using PresenterKind = StatusItemPresenterKind;

// The strip where the user default "HVStatusItemStrip" asks for it (chosen in the
// preferences), or where the desktop has no system tray; else the tray.
StatusItemPresenterChoice presenterChoice(bool systemTrayAvailable, const UserDefaults& defaults);
// The kind of that choice.
PresenterKind choosePresenter(bool systemTrayAvailable, const UserDefaults& defaults);
// The start's log line for `choice`.
QString startMessage(const StatusItemPresenterChoice& choice);

} // namespace StatusItemFactory

std::unique_ptr<HVMenubarController> makeStatusItemController(AppDelegate& delegate);
