// Clicks, hovering, sleep and wake of the status item.
#include "menubar/statusitem/StatusItemModel.h"

#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/menu/StatusItemMenus.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVNamedUndoGroup.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"
#include "util/dates/DateAdditions.h"

#include <cmath>

namespace {
// Each key names one delayed call of this model; scheduling and cancelling must use the same key,
// or a pending call would survive a click or a leaving pointer.
const QString kShowAdditionalTimersKey = QStringLiteral("showAdditionalTimersPanelAndHideMain");
const QString kMouseInsideCheckKey = QStringLiteral("checkIfMouseIsInsideTimersPanel");
} // namespace

// ---- Clicks --------------------------------------------------------------------------------

void StatusItemModel::toggleShownTaskTimer()
{
    // The task is looked up by its UUID at the moment of the click. Without a context, or when no
    // task has that UUID any more, the click does nothing.
    HVManagedObjectContext* c = context();
    if (!c)
        return;
    if (HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(m_currentSelectedTaskUUID, c))
        m_host.toggleTask(task);
}

void StatusItemModel::mouseDown(double x, Qt::KeyboardModifiers modifiers)
{
    // A click within the hover delay calls off the panel that mouseEntered scheduled, so it does
    // not open over what the click shows.
    m_scheduler.cancel(this, kShowAdditionalTimersKey);
    // On an 80 point wide item that shows a name, a click at x = 22 toggles the timer and one at x
    // = 23 goes on to the modifiers. An item 29 points wide, or one showing neither name nor time,
    // goes on to them at any x.
    if (x <= kIconAreaWidth && (m_showTime || m_showTaskName) && m_itemWidth >= kMinimumToggleWidth) {
        toggleShownTaskTimer();
        return;
    }
    // The platform's Option is Alt, its Control is Meta and its Command is Ctrl.
    const bool option = modifiers & Qt::AltModifier;
    const bool control = modifiers & Qt::MetaModifier;
    const bool command = modifiers & Qt::ControlModifier;
    // The two branches give Control opposite meanings. Here Control toggles the timer, even with
    // Option held, and Command alone opens the panel; below, Control shows the recent tasks, and
    // Command toggles the timer, even with Option held.
    if (m_isSierra) {
        if (option && !control)
            showRecentTasks();
        else if (control)
            toggleShownTaskTimer();
        else
            m_host.togglePanel();
        return;
    }
    if ((option && !command) || control)
        showRecentTasks();
    else if (command)
        toggleShownTaskTimer();
    else
        m_host.togglePanel();
}

void StatusItemModel::rightMouseDown(double x)
{
    m_scheduler.cancel(this, kShowAdditionalTimersKey);
    // Unlike a left click, a right click on the clock can stop a timer but not start one: when the
    // shown task is not running, it shows the recent tasks.
    if (x <= kIconAreaWidth && m_itemWidth >= kMinimumToggleWidth && (m_showTime || m_showTaskName)
        && m_currentSelectedTaskIsRunning) {
        HVManagedObjectContext* c = context();
        if (HVCDTiming* timing = c ? HVCDTiming::getCoreDataTimingWithUUID(m_currentRunningTimingUUID, c) : nullptr) {
            m_host.stopTiming(timing, 0, false);
            redraw();
        }
        // Also reached when the timing is no longer found: a right click on the clock of a running
        // task does not fall through to the menu.
        return;
    }
    showRecentTasks();
}

void StatusItemModel::showRecentTasks()
{
    m_menus->showRecentTasks();
}

// ---- Hovering and the additional-timers panel -------------------------------------------------

void StatusItemModel::mouseEntered()
{
    m_mouseIsInside = true;
    // The pointer is back on the item, so a pending check must not hide the panel; a pending show
    // is dropped too, which starts the hover delay afresh.
    m_scheduler.cancel(this, kMouseInsideCheckKey);
    m_scheduler.cancel(this, kShowAdditionalTimersKey);
    if (m_numberOfRunningTimings >= 2 && (m_showTime || m_showTaskName))
        m_scheduler.scheduleAfter(this, kShowAdditionalTimersKey, kHoverShowDelay,
                                  [this] { showAdditionalTimersPanelAndHideMain(true); });
}

void StatusItemModel::mouseExited()
{
    m_mouseIsInside = false;
    m_scheduler.cancel(this, kShowAdditionalTimersKey);
    AdditionalTimersPanel* panel = m_host.additionalTimersPanel();
    // The short delay gives the pointer time to travel from the item into the panel before the
    // check looks where it is.
    if (panel && panel->isVisible())
        scheduleMouseInsideCheck(kMouseInsideCheckDelay);
}

void StatusItemModel::scheduleMouseInsideCheck(double delay)
{
    // The newest request replaces a pending one, so its delay is the one that counts.
    m_scheduler.cancel(this, kMouseInsideCheckKey);
    m_scheduler.scheduleAfter(this, kMouseInsideCheckKey, delay, [this] { checkIfMouseIsInsideTimersPanel(); });
}

void StatusItemModel::checkIfMouseIsInsideTimersPanel()
{
    // This asks the panel alone and not m_mouseIsInside; a pointer that returned to the item is
    // covered by mouseEntered, which cancels the check.
    AdditionalTimersPanel* panel = m_host.additionalTimersPanel();
    if (panel && !panel->isUnderMouse())
        panel->hide();
}

void StatusItemModel::showAdditionalTimersPanelAndHideMain(bool hideMain)
{
    AdditionalTimersPanel* panel = m_host.additionalTimersPanel();
    HVManagedObjectContext* c = context();
    if (!panel || !c)
        return;
    // The timings are fetched when the panel opens, not when the hovering began; a failed fetch
    // gives an empty list.
    panel->showWithSortedTimings(
        HVCDTiming::getRunningTimingsSortedByLastModified_inContext(c).value_or(QList<HVCDTiming*>()), hideMain);
}

// ---- Sleep and wake ---------------------------------------------------------------------------

void StatusItemModel::receiveSleepNote()
{
    const Date now = Clock::shared().now();
    // Recorded before the early returns, because wakeFromSleep compares the days even when no
    // timer ran.
    m_lastPutToSleep = now;
    HVManagedObjectContext* c = context();
    const QList<HVCDTiming*> running =
        c ? HVCDTiming::getRunningTimings_inContext(c).value_or(QList<HVCDTiming*>()) : QList<HVCDTiming*>();
    if (running.isEmpty())
        return;
    if (HVUserDefaults2::timingWhenSleeping()) {
        if (m_defaults.integerForKey(TimerNames::kIdleTimeKey) > 0) {
            // An unknown idle time counts as 0. Together with the timestamp below it lets
            // checkIdleTimeAfterWakeFromSleep add the time asleep to the idle time before it.
            m_idleTimeWhenComputerWentToSleep = m_host.secondsSinceAnyInput().value_or(0);
            m_timestampWhenComputerWentToSleep = now;
        }
        return;
    }
    {
        // The block ends the undo group before the display is brought up to date, so the group
        // holds the stops alone.
        HVNamedUndoGroup group(c, running.size() == 1 ? StatusItemNames::kStopTimerWhenSleepingAction
                                                      : StatusItemNames::kStopTimersWhenSleepingAction);
        m_host.stopTimings(running);
    }
    // The base total has to come first, since updateTime builds the text from it.
    updateTimeIntervalWithoutCurrentTiming();
    updateTime();
}

void StatusItemModel::wakeFromSleep()
{
    const Date now = Clock::shared().now();
    m_lastWakeFromSleep = now;
    // Done before the running timing is examined, so that the checks below see the state it
    // leaves.
    m_host.checkForAndHandleOvertimeTimings();
    HVManagedObjectContext* c = context();
    if (m_currentTopmostRunningTiming && c) {
        const std::optional<Date> start = HVCDTiming::startDateOfLastModifiedRunningTiming_inContext(c);
        // A timing started 5 s before the wake skips the whole block, the redraw and reload
        // included; one started 8 s before passes.
        if (start && now.timeIntervalSinceDate(*start) > kWakeGrace) {
            updateTime();
            NotificationCenter::defaultCenter().post(StatusItemNames::kMenuBarTableViewNeedsToReloadConcernedRows,
                                                     this);
            if (m_defaults.integerForKey(TimerNames::kIdleTimeKey) > 0)
                checkIdleTimeAfterWakeFromSleep();
        }
    }
    m_controller.setNewDayTimer();
    // With a new-day hour of 4, sleep at 23:00 and wake at 3:00 share a day, while a wake at 5:00
    // does not. Without a recorded sleep the day counts as changed and the times are reloaded.
    const bool sameDay = m_lastPutToSleep && DateAdditions::isSameDayAs_withHourCutoff(
                                                 *m_lastPutToSleep, *m_lastWakeFromSleep, m_host.newDayHour());
    if (!sameDay)
        m_controller.reloadAllMenuBarTimes();
}

void StatusItemModel::checkIdleTimeAfterWakeFromSleep()
{
    // A sync service's busy state would postpone the question here; this system has none,
    // and the state it would read is written by nobody, so the question is asked at once.
    const qint64 threshold = m_defaults.integerForKey(TimerNames::kIdleTimeKey);
    if (!m_currentTopmostRunningTiming || threshold <= 0)
        return;
    const Date now = Clock::shared().now();
    // With 120 s idle before a sleep of 600 s the sum is 720 s: a threshold of 600 is exceeded,
    // and the panel gets the moment 720 s ago as the start of the idleness.
    const double idle = m_idleTimeWhenComputerWentToSleep + now.timeIntervalSinceDate(m_timestampWhenComputerWentToSleep);
    // Fractions are cut off, so 600.9 s does not exceed a threshold of 600.
    if (qint64(std::trunc(idle)) > threshold)
        m_host.showIdleTimePanel(now.addingTimeInterval(-idle));
}
