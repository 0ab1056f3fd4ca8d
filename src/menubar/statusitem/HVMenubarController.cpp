/*
 * Owns the status item's model and presenter and runs two scheduled calls: a one-shot timer at the
 * end of each day and a repeating look at which presenter the desktop allows. The day timer, a
 * clock change and a new-day hour notification all lead to setNewDayTimer, which keeps at most one
 * timer pending. The first two also make the menu-bar times reload. The presenter look starts only
 * with followPresenterChoice and swaps the presenter when the wanted kind differs from the
 * recorded one.
 */
#include "menubar/statusitem/HVMenubarController.h"

#include "menubar/statusitem/StatusItemHost.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/SystemClockWatcher.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "app/store/AppNotifications.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "util/dates/DateAdditions.h"

#include <QDebug>

namespace {
// Separate keys let close() end the presenter look while the new-day timer stays armed.
const QString kNewDayTimerKey = QStringLiteral("newDayTimer");
const QString kPresenterCheckKey = QStringLiteral("presenterCheck");
}

HVMenubarController::HVMenubarController(std::unique_ptr<StatusItemHost> host, const PresenterFactory& makePresenter,
                                         std::unique_ptr<SystemClockWatcher> clockWatcher)
    : m_host(std::move(host)), m_scheduler(Scheduler::shared()), m_clockWatcher(std::move(clockWatcher))
{
    // The model is built before any presenter exists, because the presenter factory needs a
    // finished model to work on.
    m_model = std::make_unique<StatusItemModel>(*m_host, *this);
    if (makePresenter)
        m_presenter = makePresenter(*m_model);
    m_model->attachPresenter(m_presenter.get());
    if (m_clockWatcher)
        connect(m_clockWatcher.get(), &SystemClockWatcher::clockChanged, this, &HVMenubarController::systemTimeChanged);
    NotificationCenter::defaultCenter().addObserver(this, StatusItemNames::kNewDayChanged, nullptr,
                                                    [this](const Notification&) { setNewDayTimer(); });
    setNewDayTimer();
}

HVMenubarController::~HVMenubarController()
{
    // Scheduled calls and the observer capture this, so they go first. The model then lets go of
    // the presenter before it is destroyed. The host is declared first and so destroyed last,
    // after the model that was built on it.
    m_scheduler.cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    m_model->detachPresenter();
    m_presenter.reset();
}

StatusItemViewInterface* HVMenubarController::statusItemView()
{
    return m_model.get();
}

void HVMenubarController::close()
{
    // Stopped before the presenter closes; a later look could otherwise make a new presenter and
    // bring the item back on screen.
    m_scheduler.cancel(this, kPresenterCheckKey);
    if (m_presenter)
        m_presenter->close();
}

void HVMenubarController::replacePresenter(std::unique_ptr<StatusItemPresenter> presenter)
{
    // The model lets go of the old one before it goes.
    std::unique_ptr<StatusItemPresenter> old = std::move(m_presenter);
    m_presenter = std::move(presenter);
    m_model->replacePresenter(m_presenter.get());
    if (old)
        old->close();
    old.reset();
}

void HVMenubarController::followPresenterChoice(StatusItemPresenterChoice shown, PresenterChoice choose,
                                                PresenterMaker make)
{
    m_shownKind = shown.kind;
    m_shownByPreferences = shown.chosenInPreferences;
    m_choose = std::move(choose);
    m_make = std::move(make);
    // A second call replaces the earlier look. With either function empty no look is scheduled,
    // though the shown kind is still recorded.
    m_scheduler.cancel(this, kPresenterCheckKey);
    if (m_choose && m_make)
        m_scheduler.scheduleRepeating(this, kPresenterCheckKey, kPresenterCheckInterval,
                                      [this] { checkPresenterChoice(); });
}

QString HVMenubarController::presenterChangeMessage(const StatusItemPresenterChoice& now,
                                                    bool previousChosenInPreferences)
{
    if (now.kind == StatusItemPresenterKind::Strip)
        return now.chosenInPreferences
                   ? QStringLiteral("The status item shows as a strip window, as the preferences say")
                   : QStringLiteral("The system tray went away: the status item shows as a strip window");
    // A move to the tray takes its reason from the place being left: the factory's presenterChoice
    // marks a choice as made in the preferences only for the strip.
    return previousChosenInPreferences
               ? QStringLiteral("The status item shows in the system tray, as the preferences say")
               : QStringLiteral("A system tray is there again: the status item shows in it");
}

void HVMenubarController::checkPresenterChoice()
{
    if (!m_choose || !m_make)
        return;
    const StatusItemPresenterChoice wanted = m_choose();
    if (m_shownKind == wanted.kind) {
        // The kind can stay while its reason changes. If a strip shown for want of a tray is then
        // also asked for in the preferences, the flag turns true, and a later move to the tray is
        // logged as the preferences' doing.
        m_shownByPreferences = wanted.chosenInPreferences;
        return;
    }
    // Logged before the flag is overwritten, since the message needs the old reason.
    qInfo().noquote() << presenterChangeMessage(wanted, m_shownByPreferences);
    m_shownKind = wanted.kind;
    m_shownByPreferences = wanted.chosenInPreferences;
    replacePresenter(m_make(wanted.kind, *m_model));
}

void HVMenubarController::setNewDayTimer()
{
    m_scheduler.cancel(this, kNewDayTimerKey);
    // Read once, so that the fire date and the delay start from the same instant.
    const Date now = Clock::shared().now();
    // At 22:00:00 with the day ending at 04:00:00, this gives 04:00:02 and a delay of 21602 s. The
    // slack puts the clock past the boundary when the timer fires, so the next arming aims at the
    // following day's end.
    const Date fire =
        DateAdditions::endOfDayWithHourCutoff(now, m_host->newDayHour()).addingTimeInterval(kNewDayTimerSlack);
    m_fireDate = fire;
    m_scheduler.scheduleAfter(this, kNewDayTimerKey, std::max(0.0, fire.timeIntervalSinceDate(now)),
                              [this] { newDayTimerFire(); });
}

void HVMenubarController::newDayTimerFire()
{
    m_fireDate.reset();
    reloadAllMenuBarTimes();
    setNewDayTimer();
}

void HVMenubarController::systemTimeChanged()
{
    // The pending delay was counted on the old clock. Set from 22:00 to 23:00, a timer for
    // midnight would still wait two hours and fire an hour late.
    setNewDayTimer();
    reloadAllMenuBarTimes();
}

void HVMenubarController::reloadAllMenuBarTimes()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(StatusItemNames::kReloadMenuBarPanelTable, this);
    center.post(AppNotifications::MenuBarNeedsToReloadTotalTime, this);
    m_model->recalculateTime();
}

std::optional<Date> HVMenubarController::newDayTimerFireDate() const
{
    // The scheduler decides whether a timer is pending; a date left in m_fireDate by a cancelled
    // call is not reported.
    return m_scheduler.isScheduled(this, kNewDayTimerKey) ? m_fireDate : std::nullopt;
}
