/*
 * Decides whether the status item lives in the system tray or in a strip window, and builds the
 * controller with the matching presenter, a host for the application delegate and a clock watcher.
 * The decision is made once, when the controller is made.
 */
#include "menubar/StatusItemFactory.h"

#include "menubar/AppStatusItemHost.h"
#include "menubar/HVMenubarController.h"
#include "menubar/StatusItemNames.h"
#include "menubar/StatusItemStripPresenter.h"
#include "menubar/StatusItemTrayPresenter.h"
#include "menubar/SystemClockWatcher.h"

#include "app/AppDelegate.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QSystemTrayIcon>

namespace StatusItemFactory {

PresenterKind choosePresenter(bool systemTrayAvailable, const UserDefaults& defaults)
{
    // The strip is both the fallback without a tray and a choice the user defaults can force when
    // a tray exists.
    if (!systemTrayAvailable || defaults.boolForKey(StatusItemNames::kStatusItemStrip))
        return PresenterKind::Strip;
    return PresenterKind::Tray;
}

} // namespace StatusItemFactory

std::unique_ptr<MenubarControllerInterface> makeStatusItemController(AppDelegate& delegate)
{
    const auto kind =
        StatusItemFactory::choosePresenter(QSystemTrayIcon::isSystemTrayAvailable(), UserDefaults::standard());
    qInfo() << "The status item shows" << (kind == StatusItemFactory::PresenterKind::Tray ? "in the system tray"
                                                                                           : "as a strip window");
    // The presenter needs a model, so the controller gets a callback instead of a finished object.
    // The kind is captured by value and outlives this function.
    auto makePresenter = [kind](StatusItemModel& model) -> std::unique_ptr<StatusItemPresenter> {
        if (kind == StatusItemFactory::PresenterKind::Tray)
            return std::make_unique<StatusItemTrayPresenter>(model);
        return std::make_unique<StatusItemStripPresenter>(model);
    };
    return std::make_unique<HVMenubarController>(std::make_unique<AppStatusItemHost>(delegate), makePresenter,
                                                 std::make_unique<SystemClockWatcher>());
}

StatusItemModel* statusItemModelOf(AppDelegate& delegate)
{
    // Null when the delegate has no controller or one of another type, so callers must check.
    auto* controller = dynamic_cast<HVMenubarController*>(delegate.menubarController());
    return controller ? &controller->model() : nullptr;
}
