// The setup, the shown task, the time, the widths and the preferences. Input, hovering,
// sleep and wake are in StatusItemModelInput.cpp.
#include "menubar/statusitem/StatusItemModel.h"

#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/drawing/StatusItemLayout.h"
#include "menubar/statusitem/drawing/StatusItemSecondsCounter.h"
#include "menubar/statusitem/menu/StatusItemMenus.h"
#include "menubar/statusitem/presenters/StatusItemPresenter.h"

#include "app/store/AppNotifications.h"
#include "model/queries/HVModes.h"
#include "model/records/HVUserDefaults2.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/NumberAdditions.h"

using namespace StatusItemNames;

namespace {

const QString kMakeVisibleKey = QStringLiteral("makeVisible");
const QString kResetJustLaunchedKey = QStringLiteral("resetJustLaunched");
const QString kProcessForemostAppChangedKey = QStringLiteral("processForemostAppChanged");
const QString kRedrawAfterDelayKey = QStringLiteral("redrawAfterDelay");

// The first fitting check, at 1.0, falls inside the launch period of 2.5, so an item that finds no
// room then can still open the main window.
constexpr double kMakeVisibleDelay = 1.0;
constexpr double kJustLaunchedPeriod = 2.5;
constexpr double kForemostAppChangedDelay = 0.5;
constexpr double kStatusBarDidMoveDelay = 0.1;
// A name is shortened at most this many times in one fitting check (16 passes in all).
constexpr qint32 kMaximumAdjustPasses = 15;

QString durationText(double seconds)
{
    return NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(seconds);
}

} // namespace

// Runs without a presenter, so the computed width stays in m_itemWidth until attachPresenter()
// sends it. The settings have to be read before setFonts(), which picks by them, and the period
// before the first total.
StatusItemModel::StatusItemModel(StatusItemHost& host, HVMenubarController& controller)
    : m_host(host), m_controller(controller), m_scheduler(Scheduler::shared()), m_defaults(UserDefaults::standard())
{
    m_menus = std::make_unique<StatusItemMenus>(*this);
    // (1, 2) The flags; the item stays invisible until it is set up.
    m_justLaunched = true;
    // (3) Settings.
    m_isSimpleStatusItem = m_defaults.boolForKey(kSimpleStatusItemDesign);
    m_isSierra = m_defaults.integerForKey(kSystemVersion) > 11;
    // (4) The sleep record.
    m_timestampWhenComputerWentToSleep = Clock::shared().now();
    // (7) What is shown.
    m_statusIconDuration = storedPeriodCode();
    m_showTime = m_statusIconDuration != HVStatusIconDuration::None;
    m_showTaskName = HVUserDefaults2::showTaskNameInStatusIcon();
    m_animatePointer = m_defaults.boolForKey(kAnimateStatusItem);
    // (8) Fonts and the no-task name.
    setFonts();
    m_taskName = kNoTaskName;
    // (9) The first time.
    updateTimeIntervalWithoutCurrentTiming();
    // The running-timing period has no total of its own, so its base is 0 and no time text is set
    // here. A period total of 0 does get its text.
    if (m_timeIntervalWithoutCurrentTiming > 0 || m_statusIconDuration != HVStatusIconDuration::RunningTiming) {
        m_currentlyDisplayedSeconds = m_timeIntervalWithoutCurrentTiming;
        m_time = durationText(m_timeIntervalWithoutCurrentTiming);
    }
    // (10) The layout.
    calculateSizesOfStatusItem();
}

// Scheduled jobs and notification handlers capture this, so both registrations have to go before
// the object does. The UserDefaults connection ends by itself, because Qt drops connections of a
// destroyed receiver.
StatusItemModel::~StatusItemModel()
{
    m_scheduler.cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Sends the width, registers the observers and starts the launch jobs before the running timings
// are taken over, so that step already finds the images and the seconds counter in place. A later
// change of presenter goes through replacePresenter(), which repeats neither the observers nor the
// launch jobs.
void StatusItemModel::attachPresenter(StatusItemPresenter* presenter)
{
    // (11) The item and its length.
    m_presenter = presenter;
    m_adjustWidthOfStatusItemCallCount = 0;
    setLength();
    // (12) Observations.
    observe();
    // (13) Images, the seconds counter.
    loadImages();
    setupSecondsView();
    // (14) The delayed first fitting check and the end of the launch grace.
    m_scheduler.scheduleAfter(this, kMakeVisibleKey, kMakeVisibleDelay, [this] { makeVisible(); });
    m_scheduler.scheduleAfter(this, kResetJustLaunchedKey, kJustLaunchedPeriod, [this] { m_justLaunched = false; });
    // (15) The running timings.
    if (HVManagedObjectContext* c = context())
        handleRunningTimingsChanged(
            HVCDTiming::getRunningTimingsSortedByLastModified_inContext(c).value_or(QList<HVCDTiming*>()));
    else
        handleRunningTimingsChanged({});
    // (16) The item appears.
    if (m_presenter)
        m_presenter->show();
}

// The counter came from this presenter's addSecondsCounter(), so it is given back while the
// presenter is still known, and both pointers are cleared together. Afterwards the width, redraw
// and counter calls do nothing until another presenter is set.
void StatusItemModel::detachPresenter()
{
    if (m_presenter && m_secondsView)
        m_presenter->removeSecondsCounter();
    m_secondsView = nullptr;
    m_presenter = nullptr;
}

void StatusItemModel::replacePresenter(StatusItemPresenter* presenter)
{
    detachPresenter();
    m_presenter = presenter;
    // The new presenter has its own room: a shortened name is measured again.
    if (m_isAbbreviated) {
        m_taskName = m_currentTask ? m_currentTask->taskName() : kNoTaskName;
        // Cleared before calculateSizesOfStatusItem(), which would otherwise hold a time-only item
        // at the abbreviated width.
        m_isAbbreviated = false;
    }
    m_adjustWidthOfStatusItemCallCount = 0;
    calculateSizesOfStatusItem();
    loadImages();
    setupSecondsView();
    if (m_presenter)
        m_presenter->show();
    fittingCheck(false);
    redraw();
    itemGeometryMayHaveChanged();
}

bool StatusItemModel::itemPlaceIsComing() const
{
    return m_presenter && m_presenter->itemPlaceIsComing();
}

std::optional<QRect> StatusItemModel::itemGeometry() const
{
    return m_presenter ? m_presenter->itemGeometry() : std::nullopt;
}

void StatusItemModel::itemGeometryMayHaveChanged()
{
    // An item without a place has no geometry, so gaining or losing the place counts as a move
    // too.
    const std::optional<QRect> geometry = itemGeometry();
    if (geometry == m_lastItemGeometry)
        return;
    // Stored before the panel moves and the signal goes out, so a nested call with the same
    // geometry ends at the comparison above.
    m_lastItemGeometry = geometry;
    if (AdditionalTimersPanel* panel = m_host.additionalTimersPanel())
        if (panel->isVisible())
            panel->reposition();
    Q_EMIT itemMoved();
}

HVManagedObjectContext* StatusItemModel::context() const
{
    return m_host.mainContext();
}

// A stored value outside the known codes is read as None, which hides the time. The range test
// relies on None being the lowest code and AllTasksAllTime the highest.
HVStatusIconDuration StatusItemModel::storedPeriodCode() const
{
    const HVStatusIconDuration code = HVUserDefaults2::statusIconDuration();
    return code >= HVStatusIconDuration::None && code <= HVStatusIconDuration::AllTasksAllTime
               ? code
               : HVStatusIconDuration::None;
}

void StatusItemModel::observe()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, AppNotifications::HVTaskNameDidChange, nullptr,
                       [this](const Notification&) { handleTaskNameDidChange(); });
    center.addObserver(this, TimerNames::kTimeUpdateNotification, nullptr,
                       [this](const Notification&) { updateTime(); });
    center.addObserver(this, AppNotifications::HVRoundingModified, nullptr,
                       [this](const Notification&) { roundingChanged(); });
    // The unique connection keeps a repeated observe() from delivering each changed key twice.
    connect(&m_defaults, &UserDefaults::valueChanged, this, &StatusItemModel::userDefaultChanged,
            Qt::UniqueConnection);
}

void StatusItemModel::userDefaultChanged(const QString& key)
{
    if (key == kAnimateStatusItem)
        handleStatusIconAnimationChanged();
    else if (key == kSimpleStatusItemDesign)
        handleSimpleStatusItemDesignChanged();
    else if (key == HVDefaultsKey::StatusIconDuration)
        handleStatusIconDurationChanged();
    else if (key == HVDefaultsKey::StatusIconShowSecondsDuration)
        handleStatusIconShowSecondsDurationChanged();
    else if (key == HVDefaultsKey::ShowTaskNameInStatusIcon)
        handleShowXInStatusIconChanged();
}

// ---- The shown task -------------------------------------------------------------------------

void StatusItemModel::handleRunningTimingsChanged(const QList<HVCDTiming*>& runningTimings)
{
    // 1. The previous state.
    const QString previousUUID = m_currentSelectedTaskUUID;
    // Steps 3 and 4 compare against these copies and step 7 against the old count, which is
    // overwritten a few lines below; the UUID and the running flag are stored only in step 6.
    const bool previousRunning = m_currentSelectedTaskIsRunning;
    const quint64 previousCount = m_numberOfRunningTimings;
    const quint64 count = quint64(runningTimings.size());
    m_numberOfRunningTimings = count;

    // 2. The shown task.
    QString newUUID;
    if (count > 0) {
        // The first entry becomes the shown timing. attachPresenter() passes the list sorted by
        // last modification, and another caller has to keep that order to get the same choice.
        HVCDTiming* topmost = runningTimings.first();
        m_currentTopmostRunningTiming = topmost;
        m_currentRunningTimingUUID = topmost->uuid();
        m_currentTask = topmost->task();
        newUUID = m_currentTask ? m_currentTask->uuid() : QString();
    } else {
        m_currentTopmostRunningTiming = nullptr;
        // With nothing running, the last modified unarchived leaf task stays on show, so its name
        // and totals remain visible. Without a context there is no task.
        HVCDTask* task = context() ? HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(context()) : nullptr;
        m_currentTask = task;
        newUUID = task ? task->uuid() : QString();
        m_currentRunningTimingUUID = QString(QStringLiteral(""));
    }
    if (newUUID.isNull())
        newUUID = QString(QStringLiteral(""));

    // 3. Another task.
    if (newUUID != previousUUID) {
        // A hidden name is not fetched here; handleShowXInStatusIconChanged() takes it from the
        // current task when the setting changes.
        if (m_showTaskName)
            m_taskName = m_currentTask ? m_currentTask->taskName() : kNoTaskName;
        if (m_showTime) {
            // The base goes first, because updateTime() only adds the running part to it and would
            // otherwise build on the previous task's total.
            updateTimeIntervalWithoutCurrentTiming();
            updateTime();
        } else {
            calculateSizesOfStatusItem();
        }
        // No redraw from the fitting check, since step 8 redraws in any case.
        fittingCheck(false);
    }

    // 4. Timers started or all stopped.
    if (previousRunning != (count > 0)) {
        // The base leaves running timings out, so a start or stop moves time between the two
        // parts. Leaving rounding aside, a base of 3600 with 600 running becomes a base of 4200
        // once the timer stops; with the old base the display would fall back to 3600.
        updateTimeIntervalWithoutCurrentTiming();
        updateTime();
        if (m_presenter)
            m_presenter->setPointerRotating(count > 0 && m_animatePointer);
    } else {
        updateTime();
    }

    // 5. The additional-timers panel follows.
    if (AdditionalTimersPanel* panel = m_host.additionalTimersPanel())
        if (panel->isVisible())
            panel->repositionAndResizeWithRunningTimings(runningTimings);

    // 6. The new state.
    m_currentSelectedTaskIsRunning = count > 0;
    m_currentSelectedTaskUUID = newUUID;

    // 7. A second timer started: the additional timers show by themselves for a moment.
    if (count >= 2 && count != previousCount && (m_showTime || m_showTaskName)) {
        showAdditionalTimersPanelAndHideMain(false);
        scheduleMouseInsideCheck(kMouseInsideCheckDelayAfterAutoShow);
    }

    // 8.
    redraw();
}

// m_taskName holds kNoTaskName as a marker while there is no task, and the text meant for reading
// is put in only here. Code that sets the name should store the marker, not the text.
QString StatusItemModel::displayedTaskName() const
{
    return m_taskName == kNoTaskName ? kNoTaskText : m_taskName;
}

// Asks the task itself instead of m_taskName, so it gives the name in full even while the item
// shows a shortened one.
QString StatusItemModel::fullTaskName() const
{
    HVCDTask* task = m_currentTask.get();
    return task ? task->taskName() : kNoTaskText;
}

// ---- The time ---------------------------------------------------------------------------------

void StatusItemModel::recalculateTime()
{
    if (!m_showTime)
        return;
    updateTimeIntervalWithoutCurrentTiming();
    updateTime();
    fittingCheck();
}

// Computes the part of the shown time that does not grow by itself: the period's total without
// running timings. The time-update notification calls only updateTime(), so this has to be called
// again when the task, the period, the rounding or the running state changes. While the time is
// hidden the old value stays.
void StatusItemModel::updateTimeIntervalWithoutCurrentTiming()
{
    if (!m_showTime)
        return;
    HVManagedObjectContext* c = context();
    HVCDTask* task = m_currentTask.get();
    const qint64 h = m_host.newDayHour();
    const HVTotalsOptions all{.excludingArchivedTasks = m_defaults.boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar),
                              .excludingRunningTimings = true};
    double base = 0;
    switch (m_statusIconDuration) {
    // The task periods give 0 when there is no current task, and the all-tasks periods below give
    // 0 when there is no context.
    case HVStatusIconDuration::TaskToday: base = task ? task->getTimeTodayExcludingRunningTimings(true) : 0; break;
    case HVStatusIconDuration::TaskThisWeek: base = task ? task->getTimeThisWeekExcludingRunningTimings(true) : 0; break;
    case HVStatusIconDuration::TaskThisMonth: base = task ? task->getTimeThisMonthExcludingRunningTimings(true) : 0; break;
    case HVStatusIconDuration::TaskThisYear: base = task ? task->getTimeThisYearExcludingRunningTimings(true) : 0; break;
    case HVStatusIconDuration::TaskAllTime: base = task ? task->getAllTimeExcludingRunningTimings(true) : 0; break;
    case HVStatusIconDuration::AllTasksToday:
        if (c)
            base = HVCDTimingSet::getTotalTimeInSecondsForHVDate(DateAdditions::hvDateTodayWithHourCutoff(h), all, c);
        break;
    case HVStatusIconDuration::AllTasksThisWeek:
        if (c) {
            const HVDate first = DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(h);
            base = HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(first, first + 6, all, c);
        }
        break;
    case HVStatusIconDuration::AllTasksThisMonth:
        if (c) {
            const HVDate first = DateAdditions::hvDateFirstDayOfCurrentMonthWithHourCutoff(h);
            // The last day belongs to the range: in a month of 30 days it is first + 29, just as
            // the week above ends at first + 6.
            const HVDate last = first + HVDate(DateAdditions::numberOfDaysInCurrentMonthWithHourCutoff(h)) - 1;
            base = HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(first, last, all, c);
        }
        break;
    case HVStatusIconDuration::AllTasksThisYear:
        if (c)
            base = HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(
                DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(h),
                DateAdditions::hvDateLastDayOfCurrentYearWithHourCutoff(h), all, c);
        break;
    case HVStatusIconDuration::AllTasksAllTime:
        if (c)
            base = HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks(all, c);
        break;
    // The running-timing period lands here and keeps a base of 0, since it shows only the elapsed
    // time.
    default: break;
    }
    m_timeIntervalWithoutCurrentTiming = base;
}

// Adds the running part to the base. A task period counts only what the shown timing ran inside
// that period, while an all-tasks period asks for the sum of the running timings, because several
// can run at once.
double StatusItemModel::secondsForShownRunningTiming(HVCDTiming* timing) const
{
    const Date now = Clock::shared().now();
    // A timing without a start date is treated as starting now and adds 0.
    const Date start = timing->startDate().value_or(now);
    const qint64 h = m_host.newDayHour();
    const double base = m_timeIntervalWithoutCurrentTiming;
    const double sinceStart = now.timeIntervalSinceDate(start);
    const HVStatusIconDuration code = m_statusIconDuration;
    // The comparisons here rely on the order of the codes: the running timing comes before the
    // task periods, and those come before the all-tasks periods.
    if (code < HVStatusIconDuration::TaskToday)
        return sinceStart;
    if (code <= HVStatusIconDuration::TaskAllTime) {
        // A timing that started on the current day cannot reach back past the beginning of its
        // week, month or year, so its whole length counts. All time has no beginning to cut at.
        if (code == HVStatusIconDuration::TaskAllTime || !DateAdditions::isOnAnEarlierDayAs(start, now, h))
            return base + sinceStart;
        switch (code) {
        // Only the part since the day began counts. If the day begins at midnight, a timing
        // started at 23:00 adds 5 hours at 05:00, not 6; the hour before midnight belongs to the
        // previous day.
        case HVStatusIconDuration::TaskToday: return base + now.timeIntervalSinceDate(DateAdditions::beginningOfDayWithHourCutoff(now, h));
        case HVStatusIconDuration::TaskThisWeek:
            // Starting on an earlier day is not enough to cut: a timing begun yesterday but in the
            // same week still counts whole. The month and the year work the same way.
            return DateAdditions::isInAnEarlierWeekAs(start, now, h)
                       ? base + now.timeIntervalSinceDate(DateAdditions::beginningOfWeekWithHourCutoff(now, h))
                       : base + sinceStart;
        case HVStatusIconDuration::TaskThisMonth:
            return DateAdditions::isInAnEarlierMonthAs(start, now, h)
                       ? base + now.timeIntervalSinceDate(DateAdditions::beginningOfMonthWithHourCutoff(now, h))
                       : base + sinceStart;
        // This is the year: all time has already returned above.
        default:
            return DateAdditions::isInAnEarlierYearAs(start, now, h)
                       ? base + now.timeIntervalSinceDate(DateAdditions::beginningOfYearWithHourCutoff(now, h))
                       : base + sinceStart;
        }
    }
    const bool excludeArchived = m_defaults.boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
    HVManagedObjectContext* c = context();
    // Without a context the running timings cannot be summed, so the base stands alone.
    if (!c)
        return base;
    // The subtraction turns the code into a period counted from 0: AllTasksToday becomes 0 and the
    // code after it 1. HVPeriod therefore has to list its values in the same order as the
    // all-tasks codes.
    if (code <= HVStatusIconDuration::AllTasksThisYear)
        return base + HVCDTiming::getTimeOfAllRunningTimingsForMenuBarCustomDuration(
                          HVPeriod(qint64(code) - qint64(HVStatusIconDuration::AllTasksToday)),
                                                                                     excludeArchived, c);
    return base + HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(excludeArchived, c);
}

void StatusItemModel::updateTime()
{
    if (!m_showTime)
        return;
    if (HVCDTiming* timing = m_currentTopmostRunningTiming.get()) {
        // A clock set back can put the start after now and make the sum negative; it is then shown
        // as 0.
        setTimeFromSeconds(std::max(0.0, secondsForShownRunningTiming(timing)));
    } else if (m_timeIntervalWithoutCurrentTiming == 0 && m_statusIconDuration == HVStatusIconDuration::RunningTiming) {
        const bool anyRunning = context() && HVCDTiming::aTimerIsRunning_inContext(context());
        // The length of a timing stopped in the past goes before the blank state, so it can be
        // seen once. noteTimeDrawn() uses it up after it has been drawn.
        if (m_secondsOfLastStopXMinutesAgo > 0) {
            setTimeFromSeconds(m_secondsOfLastStopXMinutesAgo);
        } else if (!anyRunning) {
            // The value −1 goes together with an unset m_time and means that there is no time to
            // show, which differs from a time of 0.
            setDisplayedSeconds(-1);
            m_time.reset();
        } else {
            setTimeFromSeconds(m_timeIntervalWithoutCurrentTiming);
        }
    } else {
        setTimeFromSeconds(m_timeIntervalWithoutCurrentTiming);
    }
    // The layout measures m_time, so it has to follow the branches above.
    calculateSizesOfStatusItem();
    redraw();
}

// Keeps the exact seconds for the counter, while m_time holds only the rounded text. Changes go
// through here so that an existing counter hears of them.
void StatusItemModel::setDisplayedSeconds(double seconds)
{
    m_currentlyDisplayedSeconds = seconds;
    if (m_secondsView)
        m_secondsView->currentlyDisplayedSecondsChanged();
}

void StatusItemModel::setTimeFromSeconds(double seconds)
{
    setDisplayedSeconds(seconds);
    m_time = durationText(seconds);
}

// Only stores the value. It appears at the next updateTime(), and only in the running-timing
// period while no timing is shown.
void StatusItemModel::setSecondsOfLastStopXMinutesAgo(double seconds)
{
    m_secondsOfLastStopXMinutesAgo = seconds;
}

void StatusItemModel::noteTimeDrawn()
{
    if (m_secondsOfLastStopXMinutesAgo <= 0)
        return;
    // Set to 0 at the first draw, so further draws do not schedule the job again. The text already
    // in m_time stays until something sets or clears it.
    m_secondsOfLastStopXMinutesAgo = 0;
    m_scheduler.scheduleAfter(this, kRedrawAfterDelayKey, kRedrawAfterStopInThePastDelay,
                              [this] { redrawAfterDelay(); });
}

void StatusItemModel::redrawAfterDelay()
{
    // A timer started during the delay already has its own time on show, which must not be
    // cleared.
    if (context() && HVCDTiming::aTimerIsRunning_inContext(context()))
        return;
    // Only the elapsed time took its text from the stopped timing; a total shows its own
    // value again instead of the placeholder.
    if (m_statusIconDuration != HVStatusIconDuration::RunningTiming) {
        updateTime();
        return;
    }
    setDisplayedSeconds(-1);
    m_time.reset();
    calculateSizesOfStatusItem();
    redraw();
}

// ---- Widths and fitting ----------------------------------------------------------------------

void StatusItemModel::calculateSizesOfStatusItem()
{
    StatusItemLayoutInput in;
    in.showTaskName = m_showTaskName;
    in.showTime = m_showTime;
    in.taskName = m_taskName;
    in.time = m_time;
    // The counter takes part in the layout, so adding, removing or hiding it calls for a new
    // calculation.
    in.secondsCounterShowing = m_secondsView && !m_secondsView->isHidden();
    in.textAttrs = m_fonts.textAttrs;
    in.textMonospaceAttrs = m_fonts.textMonospaceAttrs;
    // The last x origin goes in and the new one replaces it below, so each layout depends on the
    // one before.
    in.previousTimeXOrigin = m_timeXOrigin;
    const StatusItemLayoutResult r = StatusItemLayout::calculateSizes(in);
    // The name that comes back is taken over only while names are shown; otherwise m_taskName
    // keeps what it had.
    if (m_showTaskName)
        m_taskName = r.taskName;
    m_taskNameWidth = r.taskNameWidth;
    m_timeWidth = r.timeWidth;
    m_itemWidth = r.itemWidth;
    m_timeXOrigin = r.timeXOrigin;
    // A time-only item that had to shrink stays shrunk until it is restored, as a shortened
    // name stays shortened.
    if (m_isAbbreviated && m_showTime && !m_showTaskName)
        m_itemWidth = StatusItemLayout::kAbbreviatedTimeOnlyWidth;
    setLength();
}

void StatusItemModel::setLength()
{
    if (m_presenter)
        m_presenter->setLength(m_itemWidth);
}

void StatusItemModel::redraw()
{
    if (m_presenter)
        m_presenter->redraw();
}

// Without a presenter the item counts as listed. There is nothing to measure then, and the fitting
// loop would shorten the name for no gain.
bool StatusItemModel::isListed() const
{
    return !m_presenter || m_presenter->isListed();
}

// Shortens only when the menu bar is visible, since an item missing from a hidden bar says nothing
// about its width. Callers that redraw afterwards pass false to avoid a second redraw.
void StatusItemModel::fittingCheck(bool redrawAfter)
{
    if (!m_menuBarIsVisible || isListed())
        return;
    m_adjustWidthOfStatusItemCallCount = 0;
    adjustWidthOfStatusItem();
    if (redrawAfter)
        redraw();
}

void StatusItemModel::openMainWindowIfStillLaunching()
{
    if (!m_justLaunched)
        return;
    // Cleared before the window opens. Only the constructor sets this flag, so the window opens at
    // most once by this path.
    m_justLaunched = false;
    m_host.openMainWindow();
}

// Each pass makes the item narrower, sends the new length to the presenter and asks whether the
// item is now listed. The caller sets the pass count to 0 first. Every shortening sets
// m_isAbbreviated, which later tells processForemostAppChanged() to put the full name back.
void StatusItemModel::adjustWidthOfStatusItem()
{
    for (;;) {
        // A name of five characters or fewer is not abbreviated further. It is replaced one last
        // time, and the method ends whether or not the item then fits.
        if (m_showTaskName && m_taskName.size() < 6) {
            m_isAbbreviated = true;
            m_taskName = QString(QStringLiteral(""));
            calculateSizesOfStatusItem();
            if (!isListed())
                openMainWindowIfStillLaunching();
            return;
        }
        if (m_showTaskName) {
            m_taskName = StatusItemLayout::abbreviatedTaskName(m_taskName);
            m_isAbbreviated = true;
            calculateSizesOfStatusItem();
        } else if (m_showTime) {
            m_isAbbreviated = true;
            // Time alone has a single narrow width, so later passes set the same value again and
            // only the answer of isListed() can change.
            m_itemWidth = StatusItemLayout::kAbbreviatedTimeOnlyWidth;
            setLength();
        } else {
            // An item showing only its icon has nothing left to shorten.
            return;
        }
        if (isListed()) {
            m_adjustWidthOfStatusItemCallCount = 0;
            return;
        }
        // The count is compared before it rises: the first pass sees 0 and the sixteenth sees 15,
        // which ends the loop.
        if (m_adjustWidthOfStatusItemCallCount++ >= kMaximumAdjustPasses) {
            m_adjustWidthOfStatusItemCallCount = 0;
            openMainWindowIfStillLaunching();
            return;
        }
    }
}

// Another application's menus can leave more or less room. The job shares its key with
// statusBarDidMove(), which asks for the same work after 0.1 instead of 0.5.
void StatusItemModel::foremostAppChanged()
{
    m_scheduler.scheduleAfter(this, kProcessForemostAppChangedKey, kForemostAppChangedDelay,
                              [this] { processForemostAppChanged(); });
}

// Puts the full name back before measuring, so a name shortened beside long menus can grow again
// when there is more room. If it still does not fit, the loop shortens it afresh from the full
// name.
void StatusItemModel::processForemostAppChanged()
{
    bool restored = false;
    if (m_isAbbreviated) {
        m_taskName = m_currentTask ? m_currentTask->taskName() : kNoTaskName;
        calculateSizesOfStatusItem();
        m_isAbbreviated = false;
        restored = true;
    }
    if (m_menuBarIsVisible && !isListed()) {
        m_adjustWidthOfStatusItemCallCount = 0;
        adjustWidthOfStatusItem();
        redraw();
    } else if (restored) {
        redraw();
    }
}

void StatusItemModel::makeVisible()
{
    fittingCheck();
}

void StatusItemModel::statusBarDidMove(bool visible)
{
    // While this is false, fitting checks are skipped, so the check is made up for when the bar
    // comes back.
    m_menuBarIsVisible = visible;
    if (visible)
        m_scheduler.scheduleAfter(this, kProcessForemostAppChangedKey, kStatusBarDidMoveDelay,
                                  [this] { processForemostAppChanged(); });
    if (AdditionalTimersPanel* panel = m_host.additionalTimersPanel())
        if (panel->isVisible())
            panel->reposition();
}

// ---- Appearance --------------------------------------------------------------------------------

StatusItemDesign StatusItemModel::design() const
{
    return StatusItemAppearance::design(m_showTime, m_showTaskName, m_isSimpleStatusItem, m_isDarkMode);
}

void StatusItemModel::loadImages()
{
    // Read again here because handleStatusIconAnimationChanged() relies on this call to take up
    // the new setting.
    m_animatePointer = m_defaults.boolForKey(kAnimateStatusItem);
    m_images = StatusItemAppearance::images(design(), m_animatePointer, m_isDarkMode, m_images);
    // The pointer turns only when the chosen images include one and a running timing is shown.
    if (m_presenter)
        m_presenter->setPointerRotating(m_images.pointer && m_currentTopmostRunningTiming);
}

// The design depends on the time, name, simple and dark flags, so callers change those first. The
// layout measures with these fonts, so sizes have to be calculated afterwards.
void StatusItemModel::setFonts()
{
    m_fonts = StatusItemAppearance::fonts(design(), m_isSimpleStatusItem, m_isDarkMode);
}

void StatusItemModel::setMonospaceText(const TextAttributes& attributes)
{
    // Only the character format is compared, so repeated calls with the same format do not disturb
    // the counter.
    if (m_monospaceText.charFormat == attributes.charFormat)
        return;
    m_monospaceText = attributes;
    if (m_secondsView)
        m_secondsView->monospaceTextChanged();
}

bool StatusItemModel::wantsHighlight() const
{
    const StatusItemDesign d = design();
    const bool simpleOrIconOnly = d == StatusItemDesign::IconOnly || m_isSimpleStatusItem;
    // The animation setting alone rules the highlight out, even while the pointer stands still.
    // The simple design allows it also when a time or name is shown.
    return simpleOrIconOnly && !m_animatePointer && m_host.mainPanelIsOpenAndAttached();
}

// Redraws only the seconds counter, not the item itself, and does nothing when the state is
// unchanged.
void StatusItemModel::setHighlighted(bool highlighted)
{
    if (highlighted == m_isHighlighted)
        return;
    m_isHighlighted = highlighted;
    if (m_secondsView)
        m_secondsView->redraw();
}

// Can be called after any change of settings: it adds a counter only when the time is shown, a
// presenter exists, none has been added yet and the stored limit is above 0.
void StatusItemModel::setupSecondsView()
{
    if (!m_showTime || m_secondsView || !m_presenter)
        return;
    if (m_defaults.integerForKey(HVDefaultsKey::StatusIconShowSecondsDuration) <= 0)
        return;
    m_secondsView = m_presenter->addSecondsCounter();
}

void StatusItemModel::removeSecondsView()
{
    if (!m_secondsView)
        return;
    // Cleared before the presenter removes the counter, so a call back into the model during the
    // removal no longer finds it.
    m_secondsView = nullptr;
    if (m_presenter)
        m_presenter->removeSecondsCounter();
}

// ---- Preferences ----------------------------------------------------------------------------

void StatusItemModel::handleStatusIconDurationChanged()
{
    const HVStatusIconDuration stored = storedPeriodCode();
    const HVStatusIconDuration old = m_statusIconDuration;
    // Turning the time off or on changes the design, so those two cases go through the methods
    // that also renew the counter, images and fonts.
    if (stored == HVStatusIconDuration::None) {
        m_statusIconDuration = HVStatusIconDuration::None;
        handleShowXInStatusIconChanged();
    } else if (old == HVStatusIconDuration::None) {
        showTimeInStatusIcon();
    } else {
        // From one period to another only the number changes, and updateTime() already renews the
        // width.
        m_statusIconDuration = stored;
        updateTimeIntervalWithoutCurrentTiming();
        updateTime();
    }
}

void StatusItemModel::handleShowXInStatusIconChanged()
{
    // Both show flags have to be settled before the images and fonts are chosen, because design()
    // reads them.
    m_showTime = storedPeriodCode() != HVStatusIconDuration::None;
    if (!m_showTime)
        removeSecondsView();
    else
        setupSecondsView();
    m_showTaskName = HVUserDefaults2::showTaskNameInStatusIcon();
    loadImages();
    setFonts();
    // Starts again from the full name, since the room may have changed with the time shown or
    // hidden; the fitting check below shortens it if needed.
    m_taskName = m_currentTask ? m_currentTask->taskName() : kNoTaskName;
    updateTimeIntervalWithoutCurrentTiming();
    updateTime();
    // updateTime() returns at once while the time is hidden, so the sizes have to be calculated
    // here for that case.
    calculateSizesOfStatusItem();
    fittingCheck(false);
    redraw();
}

void StatusItemModel::showTimeInStatusIcon()
{
    // Set first, because setupSecondsView() and the time methods below return early while the time
    // is hidden.
    m_showTime = true;
    m_statusIconDuration = storedPeriodCode();
    setupSecondsView();
    loadImages();
    setFonts();
    updateTimeIntervalWithoutCurrentTiming();
    updateTime();
    calculateSizesOfStatusItem();
    fittingCheck(false);
    redraw();
}

void StatusItemModel::handleStatusIconShowSecondsDurationChanged()
{
    const double limit = double(m_defaults.integerForKey(HVDefaultsKey::StatusIconShowSecondsDuration));
    // Without a counter a limit of 0 or less changes nothing, as setupSecondsView() then adds
    // none; a larger one brings the counter in.
    if (!m_secondsView) {
        setupSecondsView();
        updateTime();
        return;
    }
    if (limit == m_secondsView->maxSeconds())
        return;
    if (limit < 1)
        removeSecondsView();
    else
        m_secondsView->setMaxSeconds(limit);
    // Also recalculates the width, which depends on whether the counter is showing.
    updateTime();
}

void StatusItemModel::handleSimpleStatusItemDesignChanged()
{
    m_isSimpleStatusItem = m_defaults.boolForKey(kSimpleStatusItemDesign);
    setFonts();
    loadImages();
    calculateSizesOfStatusItem();
    redraw();
}

void StatusItemModel::handleInterfaceStyleChanged(bool darkMode)
{
    // Stored first, since the design, fonts and images chosen below all take it into account.
    m_isDarkMode = darkMode;
    setFonts();
    loadImages();
    calculateSizesOfStatusItem();
    redraw();
}

void StatusItemModel::handleStatusIconAnimationChanged()
{
    loadImages();
    redraw();
}

void StatusItemModel::handleTaskNameDidChange()
{
    if (!m_showTaskName)
        return;
    HVCDTask* task = m_currentTask.get();
    // A shortened name differs from the full one, so while it is shortened a notification brings
    // the full name back for fitting even if the task was not renamed.
    if (!task || task->taskName() == m_taskName)
        return;
    m_taskName = task->taskName();
    calculateSizesOfStatusItem();
    fittingCheck(false);
    redraw();
}

void StatusItemModel::roundingChanged()
{
    // The stored base was computed under the old rounding, and updateTime() alone would go on
    // adding to it.
    updateTimeIntervalWithoutCurrentTiming();
    updateTime();
}
