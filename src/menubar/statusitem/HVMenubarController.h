// The owner of the status item: it makes the item's model and its presenter and keeps the
// times the item and the panel show in step with the calendar through the new-day timer, a
// one-shot call that fires two seconds after each day ends (as the new-day hour cuts days)
// and makes every menu-bar time recompute. The timer is re-armed after it fired, when the
// system clock is set (SystemClockWatcher), when the new-day hour changes ("HVNewDayChanged")
// and after each wake.
//
// The application delegate keeps the one controller (made by the launch through
// makeStatusItemController) and reaches the item through statusItemView(). Time comes from
// Clock::shared(), the timer goes through the Scheduler shared when the controller was made.
// Main thread only.
#pragma once

#include "app/interfaces/ShellServices.h"
#include "menubar/statusitem/SystemClockWatcher.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "platform/Date.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Scheduler;
class StatusItemHost;
class StatusItemModel;

class HVMenubarController : public QObject, public MenubarControllerInterface
{
    Q_OBJECT

public:
    using PresenterFactory = std::function<std::unique_ptr<StatusItemPresenter>(StatusItemModel&)>;
    // Which presenter the desktop allows now (and why), and the making of one of a kind.
    using PresenterChoice = std::function<StatusItemPresenterChoice()>;
    using PresenterMaker = std::function<std::unique_ptr<StatusItemPresenter>(StatusItemPresenterKind, StatusItemModel&)>;

    // Seconds after the end of a day at which the timer fires.
    static constexpr double kNewDayTimerSlack = 2.0;
    // How often the presenter's choice is looked at again.
    static constexpr double kPresenterCheckInterval = 1.0;

    // `host`: owned. `makePresenter`: makes the presenter for the model; empty or returning
    // nullptr runs without one (nothing shows). `clockWatcher`: owned, may be nullptr (the
    // clock is not watched; tests call systemTimeChanged).
    HVMenubarController(std::unique_ptr<StatusItemHost> host, const PresenterFactory& makePresenter,
                        std::unique_ptr<SystemClockWatcher> clockWatcher = nullptr);
    // Cancels the new-day timer; the presenter goes before the model.
    ~HVMenubarController() override;

    StatusItemViewInterface* statusItemView() override;
    StatusItemModel& model() { return *m_model; }
    StatusItemPresenter* presenter() const { return m_presenter.get(); }
    StatusItemHost& host() { return *m_host; }
    // Removes the item from the screen (the application ends).
    void close() override;

    // The item moves to `presenter` (owned from now on; nullptr: nothing shows); the one
    // shown before goes.
    void replacePresenter(std::unique_ptr<StatusItemPresenter> presenter);
    // Follows the desktop while the program runs, as the start chose: every
    // kPresenterCheckInterval seconds `choose` names the presenter wanted now (the tray host
    // went away: the strip; a tray came back: the tray icon again), and when it differs from
    // `shown`, the kind shown now, `make` makes one and it replaces the shown one. Stops at
    // close(). Each move is logged with its reason (presenterChangeMessage).
    void followPresenterChoice(StatusItemPresenterChoice shown, PresenterChoice choose, PresenterMaker make);
    // One look at the choice now (the repeating look's step).
    void checkPresenterChoice();
    // The log line of a move to `now`, from a place the preferences chose
    // (`previousChosenInPreferences`) or not.
    static QString presenterChangeMessage(const StatusItemPresenterChoice& now, bool previousChosenInPreferences);
    std::optional<StatusItemPresenterKind> shownPresenterKind() const { return m_shownKind; }

    // Arms the new-day timer for the end of the present day + 2 s, replacing a pending one.
    void setNewDayTimer();
    // The timer's action: every menu-bar time again, then the next timer.
    void newDayTimerFire();
    // The system clock was set: the timer again, then every menu-bar time.
    void systemTimeChanged();
    // Posts "ReloadMenuBarPanelTable" and "MenuBarNeedsToReloadTotalTime" (object: this
    // controller), then the item recalculates its time.
    void reloadAllMenuBarTimes();
    // When the pending timer fires; std::nullopt when none is pending.
    std::optional<Date> newDayTimerFireDate() const;

private:
    std::unique_ptr<StatusItemHost> m_host;
    Scheduler& m_scheduler;
    std::unique_ptr<StatusItemModel> m_model;
    std::unique_ptr<StatusItemPresenter> m_presenter;
    std::unique_ptr<SystemClockWatcher> m_clockWatcher;
    std::optional<Date> m_fireDate;
    PresenterChoice m_choose;
    PresenterMaker m_make;
    std::optional<StatusItemPresenterKind> m_shownKind;
    bool m_shownByPreferences = false;
};
