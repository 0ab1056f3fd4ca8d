#include "menubar/statusitem/StatusItemFactory.h"

#include "menubar/statusitem/AppStatusItemHost.h"
#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/StatusItemStripPresenter.h"
#include "menubar/statusitem/StatusItemTrayPresenter.h"
#include "menubar/statusitem/SystemClockWatcher.h"

#include "app/AppDelegate.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QSystemTrayIcon>

namespace StatusItemFactory {

PresenterKind choosePresenter(bool systemTrayAvailable, const UserDefaults& defaults)
{
    if (!systemTrayAvailable || defaults.boolForKey(StatusItemNames::kStatusItemStrip))
        return PresenterKind::Strip;
    return PresenterKind::Tray;
}

} // namespace StatusItemFactory

std::unique_ptr<HVMenubarController> makeStatusItemController(AppDelegate& delegate)
{
    using Kind = StatusItemFactory::PresenterKind;
    auto choose = [] {
        return StatusItemFactory::choosePresenter(QSystemTrayIcon::isSystemTrayAvailable(), UserDefaults::standard());
    };
    auto make = [](Kind kind, StatusItemModel& model) -> std::unique_ptr<StatusItemPresenter> {
        if (kind == Kind::Tray)
            return std::make_unique<StatusItemTrayPresenter>(model);
        return std::make_unique<StatusItemStripPresenter>(model);
    };
    const Kind kind = choose();
    qInfo() << "The status item shows" << (kind == Kind::Tray ? "in the system tray" : "as a strip window");
    auto controller = std::make_unique<HVMenubarController>(
        std::make_unique<AppStatusItemHost>(delegate), [&](StatusItemModel& model) { return make(kind, model); },
        std::make_unique<SystemClockWatcher>());
    controller->followPresenterChoice(kind, choose, make);
    return controller;
}
