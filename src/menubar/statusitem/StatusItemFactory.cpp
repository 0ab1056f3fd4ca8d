/*
 * Decides whether the status item lives in the system tray or in a strip window, and builds the
 * controller around that decision. The same choosing and making functions serve the start and the
 * controller's later looks, so both follow one rule. The start chooses once, logs it, builds the
 * controller with that kind and then hands both functions over for following.
 */
#include "menubar/statusitem/StatusItemFactory.h"

#include "menubar/statusitem/AppStatusItemHost.h"
#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/SystemClockWatcher.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"
#include "menubar/statusitem/presenters/StatusItemTrayPresenter.h"

#include "app/delegate/AppDelegate.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QSystemTrayIcon>

namespace StatusItemFactory {

StatusItemPresenterChoice presenterChoice(bool systemTrayAvailable, const UserDefaults& defaults)
{
    // The preference is tested first, so it wins even where a tray is available.
    if (defaults.boolForKey(StatusItemNames::kStatusItemStrip))
        return {PresenterKind::Strip, true};
    return {systemTrayAvailable ? PresenterKind::Tray : PresenterKind::Strip};
}

PresenterKind choosePresenter(bool systemTrayAvailable, const UserDefaults& defaults)
{
    return presenterChoice(systemTrayAvailable, defaults).kind;
}

QString startMessage(const StatusItemPresenterChoice& choice)
{
    if (choice.kind == PresenterKind::Tray)
        return QStringLiteral("The status item shows in the system tray");
    return choice.chosenInPreferences
               ? QStringLiteral("The status item shows as a strip window, as the preferences say")
               : QStringLiteral("The status item shows as a strip window: the desktop has no system tray");
}

} // namespace StatusItemFactory

std::unique_ptr<HVMenubarController> makeStatusItemController(AppDelegate& delegate)
{
    using Kind = StatusItemFactory::PresenterKind;
    auto choose = [] {
        // Tray and defaults are read anew on each call; the repeating look notices a change only
        // because of this.
        return StatusItemFactory::presenterChoice(QSystemTrayIcon::isSystemTrayAvailable(), UserDefaults::standard());
    };
    auto make = [](Kind kind, StatusItemModel& model) -> std::unique_ptr<StatusItemPresenter> {
        if (kind == Kind::Tray)
            return std::make_unique<StatusItemTrayPresenter>(model);
        return std::make_unique<StatusItemStripPresenter>(model);
    };
    const StatusItemPresenterChoice choice = choose();
    const Kind kind = choice.kind;
    qInfo().noquote() << StatusItemFactory::startMessage(choice);
    // The lambda may capture locals by reference because the constructor calls it at once and does
    // not keep it. The fixed kind makes the first presenter match the logged line.
    auto controller = std::make_unique<HVMenubarController>(
        std::make_unique<AppStatusItemHost>(delegate), [&](StatusItemModel& model) { return make(kind, model); },
        std::make_unique<SystemClockWatcher>());
    // Takes the choice the presenter was made from, so the first look replaces it only if the
    // desktop or the preferences changed since. The two functions are copied, as they outlive this
    // call.
    controller->followPresenterChoice(choice, choose, make);
    return controller;
}
