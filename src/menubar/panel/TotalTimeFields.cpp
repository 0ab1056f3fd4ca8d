/*
 * Works out and words the one or two total times of the menu-bar panel and decides when they
 * change. reload reads a field's period from the defaults, caches the finished seconds from
 * TotalTimeSums and adds the running ones; timeUpdate adds fresh running seconds to that cache
 * without summing the store again. Both lead to adjustWidth and fit, which signal new text and
 * layout. A click stores the next period before it reloads, and hovering drives the minus and plus
 * buttons.
 */
#include "menubar/panel/TotalTimeFields.h"

#include "app/AppNotifications.h"
#include "model/HVCDTiming.h"
#include "model/HVCDTimingSet.h"
#include "model/HVModes.h"
#include "model/HVTotalsOptions.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"
#include "util/DateAdditions.h"
#include "util/NumberAdditions.h"

#include <QFont>
#include <QGuiApplication>

#include <cmath>

namespace {
// The setUp, adjustWidth and fadeInText jobs are scheduled on target(which), so each field has its
// own; the plus-button and unhide jobs belong to this object as a whole.
const QString kSetUpKey = QStringLiteral("setUp");
const QString kAdjustKey = QStringLiteral("adjustWidth");
const QString kFadeInKey = QStringLiteral("fadeInText");
const QString kShowPlusKey = QStringLiteral("showPlusButton");
const QString kHidePlusKey = QStringLiteral("hidePlusButton");
const QString kPlusFadedKey = QStringLiteral("plusButtonFaded");
const QString kUnhideTwoKey = QStringLiteral("unhideTotalTimeViewTwo");

// The font the texts are measured in: the system font at 12 points.
QFont measuringFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    return font;
}
} // namespace

// ---- Periods ------------------------------------------------------------------------------------

namespace TotalTimePeriods {

// An unknown code reads "total", in step with summedPeriod, which sums it as the total.
QString label(qint64 period)
{
    switch (period) {
    case kThisYear: return QStringLiteral("this year");
    case kThisMonth: return QStringLiteral("this month");
    case kThisWeek: return QStringLiteral("this week");
    case kToday: return QStringLiteral("today");
    default: return QStringLiteral("total");
    }
}

// The cycle that clicks walk through: total, today, this week, this month, this year, then total
// again. An unknown code returns itself, which clickField takes as nothing to store.
qint64 next(qint64 period)
{
    switch (period) {
    case kTotal: return kToday;
    case kToday: return kThisWeek;
    case kThisWeek: return kThisMonth;
    case kThisMonth: return kThisYear;
    case kThisYear: return kTotal;
    default: return period;
    }
}

// No value stands for the total or an unknown code; runningSeconds then asks for the running
// timings without a period.
std::optional<HVPeriod> menuBarPeriod(qint64 period)
{
    switch (period) {
    case kThisYear: return HVPeriod::ThisYear;
    case kThisMonth: return HVPeriod::ThisMonth;
    case kThisWeek: return HVPeriod::ThisWeek;
    case kToday: return HVPeriod::Today;
    default: return std::nullopt;
    }
}

QString text(double seconds, qint64 period)
{
    return QStringLiteral("%1 %2").arg(
        NumberAdditions::getStringRepresentationOfSecondsInHoursAndMinutes_hm_truncAt100_roundNearest(seconds),
        label(period));
}

} // namespace TotalTimePeriods

// ---- Sums of the store ----------------------------------------------------------------------------

StoreTotalTimeSums::StoreTotalTimeSums(std::function<HVManagedObjectContext*()> context,
                                       std::function<int()> newDayHour)
    : m_context(std::move(context)), m_newDayHour(std::move(newDayHour))
{}

// Each call asks for the context and the new-day hour again, so a change of either counts from the
// next sum. Without a context the sum is 0; without an hour source the cutoff is hour 0.
double StoreTotalTimeSums::storedSeconds(qint64 period, bool excludeArchived)
{
    HVManagedObjectContext* c = m_context ? m_context() : nullptr;
    if (!c)
        return 0;
    const qint64 h = m_newDayHour ? m_newDayHour() : 0;
    // Running timings are left out because reload and timeUpdate add runningSeconds on top; they
    // would count twice otherwise.
    const HVTotalsOptions options{.excludingArchivedTasks = excludeArchived, .excludingRunningTimings = true};
    using namespace DateAdditions;
    switch (period) {
    case TotalTimePeriods::kThisYear:
        return HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(hvDateFirstDayOfCurrentYearWithHourCutoff(h),
                                                                 hvDateLastDayOfCurrentYearWithHourCutoff(h), options, c);
    case TotalTimePeriods::kThisMonth: {
        const HVDate first = hvDateFirstDayOfCurrentMonthWithHourCutoff(h);
        // Both ends of the range are included, hence the minus 1: in a month of 30 days, last is
        // first + 29.
        const HVDate last = first + HVDate(numberOfDaysInCurrentMonthWithHourCutoff(h)) - 1;
        return HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(first, last, options, c);
    }
    case TotalTimePeriods::kThisWeek: {
        const HVDate first = hvDateFirstDayOfCurrentWeekWithHourCutoff(h);
        return HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(first, first + 6, options, c);
    }
    case TotalTimePeriods::kToday:
        return HVCDTimingSet::getTotalTimeInSecondsForHVDate(hvDateTodayWithHourCutoff(h), options, c);
    default:
        return HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks(options, c);
    }
}

double StoreTotalTimeSums::runningSeconds(qint64 period, bool excludeArchived)
{
    HVManagedObjectContext* c = m_context ? m_context() : nullptr;
    if (!c)
        return 0;
    if (const auto menuBar = TotalTimePeriods::menuBarPeriod(period))
        return HVCDTiming::getTimeOfAllRunningTimingsForMenuBarCustomDuration(*menuBar, excludeArchived, c);
    return HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(excludeArchived, c);
}

// ---- The fields ------------------------------------------------------------------------------------

TotalTimeFields::TotalTimeFields(TotalTimeSums& sums, QObject* parent)
    : QObject(parent), m_sums(sums), m_scheduler(Scheduler::shared()), m_defaults(UserDefaults::standard())
{
    m_fields[One].label = TotalTimePeriods::label(0);
    m_fields[Two].label = TotalTimePeriods::label(0);
}

// Scheduled jobs and observers capture this, so they must go before the object does. The jobs hang
// on three targets, the object itself and one for each field, and each target has to be cancelled.
TotalTimeFields::~TotalTimeFields()
{
    m_scheduler.cancelAll(this);
    m_scheduler.cancelAll(target(One));
    m_scheduler.cancelAll(target(Two));
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString TotalTimeFields::key(Which which) const
{
    return which == Two ? TotalTimePeriods::kIntervalTwoKey : TotalTimePeriods::kIntervalKey;
}

bool TotalTimeFields::excludeArchived() const
{
    return m_defaults.boolForKey(TotalTimePeriods::kExcludeArchivedKey);
}

qint64 TotalTimeFields::summedPeriod(qint64 period)
{
    // A stored code outside 0-4 is summed as the total.
    return period >= TotalTimePeriods::kTotal && period <= TotalTimePeriods::kToday ? period : TotalTimePeriods::kTotal;
}

double TotalTimeFields::liveSeconds(qint64 period)
{
    return m_sums.runningSeconds(summedPeriod(period), excludeArchived());
}

// Field two is settled at once and field one only after kLoadDelay, so when field one is measured
// the width of field two is already known.
void TotalTimeFields::load()
{
    Field& two = m_fields[Two];
    // setUp returns early while its flag is set, so the flags are cleared to let the fields be
    // filled anew.
    two.setUp = two.reloadingWithAnimation = two.finishedLoading = false;
    m_fields[One].setUp = m_fields[One].reloadingWithAnimation = m_fields[One].finishedLoading = false;
    if (m_defaults.boolForKey(TotalTimePeriods::kShowSecondFieldKey)) {
        m_secondShown = true;
        setUp(Two);
    } else {
        m_secondShown = false;
        // fit counts the other field's width, so a hidden field must be 0 wide to take no room.
        two.width = 0;
    }
    two.finishedLoading = true;
    emit secondFieldChanged();
    // Field one waits for field two, which has finished by now.
    m_scheduler.scheduleAfter(target(One), kSetUpKey, kLoadDelay, [this] {
        setUp(One);
        m_fields[One].finishedLoading = true;
    });
}

// Runs once until tearDown clears the flag; a second run would register the three observers again
// and handle each notification twice.
void TotalTimeFields::setUp(Which which)
{
    Field& f = m_fields[which];
    if (f.setUp)
        return;
    f.setUp = true;
    f.cachedSeconds = 0;
    f.switchAllowed = true;
    f.hovered = false;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observers[which] = {
        center.addObserver(this, AppNotifications::MenuBarNeedsToReloadTotalTime, nullptr,
                           [this, which](const Notification&) { reload(which, false); }),
        center.addObserver(this, TimerNames::kTimeUpdateNotification, nullptr,
                           [this, which](const Notification&) { timeUpdate(which); }),
        center.addObserver(this, AppNotifications::HVRoundingModified, nullptr,
                           [this, which](const Notification&) { reload(which, true); }),
    };
    reload(which, false);
}

// Removes observers by id, so the other field keeps its own. Clearing the flag lets setUp register
// them again.
void TotalTimeFields::tearDown(Which which)
{
    for (int id : m_observers[which])
        NotificationCenter::defaultCenter().removeObserver(id);
    m_observers[which].clear();
    m_fields[which].setUp = false;
}

// ---- Sums and texts ------------------------------------------------------------------------------------

void TotalTimeFields::reload(Which which, bool animated)
{
    // The period is read back from the defaults, so a new one must be stored before this runs. The
    // finished seconds are cached for timeUpdate: with 3600 cached and 60 running the text shows
    // 3660 seconds, and a minute later timeUpdate asks only for the running 120 and shows 3720.
    Field& f = m_fields[which];
    f.period = m_defaults.integerForKey(key(which));
    f.label = TotalTimePeriods::label(f.period);
    const bool exclude = excludeArchived();
    const qint64 summed = summedPeriod(f.period);
    f.cachedSeconds = m_sums.storedSeconds(summed, exclude);
    const QString text = TotalTimePeriods::text(f.cachedSeconds + m_sums.runningSeconds(summed, exclude), f.period);
    if (!animated) {
        adjustWidth(which, text);
        return;
    }
    // Until adjustWidth clears this flag timeUpdate stays out; otherwise a tick could swap the
    // text while the old one is still fading. switchAllowed keeps clicks out until fadeInText.
    f.reloadingWithAnimation = true;
    f.switchAllowed = false;
    f.textAlpha = 0;
    emit textFade(which, 0, kFadeOut);
    // The text is captured now and shown after the delay, so it holds the sums taken at this
    // reload.
    m_scheduler.scheduleAfter(target(which), kAdjustKey, kAdjustDelay, [this, which, text] { adjustWidth(which, text); });
    m_scheduler.scheduleAfter(target(which), kFadeInKey, kFadeInDelay, [this, which] { fadeInText(which); });
}

void TotalTimeFields::timeUpdate(Which which)
{
    const Field& f = m_fields[which];
    if (f.reloadingWithAnimation)
        return;
    adjustWidth(which, TotalTimePeriods::text(f.cachedSeconds + liveSeconds(f.period), f.period));
}

void TotalTimeFields::adjustWidth(Which which, const QString& text)
{
    Field& f = m_fields[which];
    // An unchanged text sends no signals, so a tick that doesn't alter the wording causes no new
    // layout.
    if (text != f.text) {
        f.text = text;
        emit textChanged(which);
        fit(which);
    } else if (f.width == 0) {
        // removeSecondField sets the width to 0 but keeps the text, so a field brought back with
        // the same text still has to be measured.
        fit(which);
    }
    f.reloadingWithAnimation = false;
}

// The text width is rounded before the padding is added: 61.4 becomes 61 plus kTextPadding. Both
// fields share one centring offset, chosen by whether the container has more than kRoom left
// beside them.
void TotalTimeFields::fit(Which which)
{
    Field& f = m_fields[which];
    const float measured = float(TextMeasurer::shared().widthOfString(f.text, measuringFont()));
    const double own = double(std::round(measured)) + kTextPadding;
    const Which otherWhich = which == One ? Two : One;
    const double other = m_fields[otherWhich].width;
    f.width = own;
    m_centring = m_containerWidth - (other + own) > kRoom ? kOffsetWithRoom : kOffsetTight;
    emit layoutChanged(m_windowVisible);
}

void TotalTimeFields::fadeInText(Which which)
{
    Field& f = m_fields[which];
    f.textAlpha = 1;
    emit textFade(which, 1, kFadeIn);
    f.switchAllowed = true;
    f.doUpdateTrackingArea = true;
}

// ---- Clicks -------------------------------------------------------------------------------------------

void TotalTimeFields::clickField(Which which, double x)
{
    Field& f = m_fields[which];
    // Clicks during an animated reload are dropped, so fast clicking can't run past periods whose
    // text was not yet shown.
    if (!f.switchAllowed)
        return;
    if (which == Two) {
        // Only the right-hand kRemoveZone removes the field, and only while the minus button is
        // drawn; elsewhere the click switches the period.
        if (x > f.width - kRemoveZone && f.drawsMinusButton) {
            removeSecondField();
            return;
        }
        if (f.drawsMinusButton) {
            // allowSetMinus stays false until the pointer leaves, so the button doesn't come back
            // while the pointer rests on the field.
            f.drawsMinusButton = false;
            emit lookChanged(Two);
        }
    }
    const QString k = key(which);
    const qint64 period = m_defaults.integerForKey(k);
    const qint64 next = TotalTimePeriods::next(period);
    if (next != period)
        m_defaults.setInteger(next, k);
    m_defaults.synchronize();
    f.doUpdateTrackingArea = false;
    reload(which, true);
    // Brings the other field up to date too. The clicked field ignores the posted notification,
    // since reload has just set reloadingWithAnimation.
    if (m_timeUpdate)
        m_timeUpdate();
    else
        NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, this);
}

void TotalTimeFields::removeSecondField()
{
    Field& two = m_fields[Two];
    m_secondShown = false;
    // Without its observers the field can't be refilled by a notification. The cleared setUp flag
    // sends the next addSecondField through setUp.
    tearDown(Two);
    two.drawsMinusButton = false;
    two.hovered = false;
    m_defaults.setBool(false, TotalTimePeriods::kShowSecondFieldKey);
    m_defaults.synchronize();
    two.width = 0;
    m_centring = m_containerWidth - m_fields[One].width > kRoom ? kOffsetWithRoom : kOffsetTightAfterRemoval;
    emit secondFieldChanged();
    emit layoutChanged(true);
}

void TotalTimeFields::addSecondField()
{
    if (m_secondShown)
        return;
    m_scheduler.cancel(this, kHidePlusKey);
    // A fade already under way would otherwise end later and signal plusButtonChanged a second
    // time.
    m_scheduler.cancel(this, kPlusFadedKey);
    m_plusShown = false;
    emit plusButtonChanged();
    m_defaults.setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    const qint64 one = m_defaults.integerForKey(TotalTimePeriods::kIntervalKey);
    // Equal periods would show the same total twice, so field two moves one step on: with both at
    // total, it starts at today.
    if (one == m_defaults.integerForKey(TotalTimePeriods::kIntervalTwoKey)) {
        m_defaults.setInteger(TotalTimePeriods::next(one), TotalTimePeriods::kIntervalTwoKey);
        m_defaults.synchronize();
    }
    // The field joins the layout at alpha 0 and fades in after kUnhideTwoDelay, when its text and
    // width have been set.
    m_secondAlpha = 0;
    m_secondShown = true;
    emit secondFieldChanged();
    if (m_fields[Two].setUp)
        reload(Two, false);
    else
        setUp(Two);
    m_scheduler.scheduleAfter(this, kUnhideTwoKey, kUnhideTwoDelay, [this] {
        m_secondAlpha = 1;
        emit secondFieldFade(1);
    });
}

// ---- Hovering --------------------------------------------------------------------------------------------

void TotalTimeFields::enterField(Which which)
{
    Field& f = m_fields[which];
    f.hovered = true;
    if (which == Two) {
        // The minus button appears once for each visit of the pointer; leaveField arms it again.
        if (f.allowSetMinus) {
            f.drawsMinusButton = true;
            f.allowSetMinus = false;
        }
    } else {
        // Coming back from the plus button to field one must stop the hiding that leavePlusButton
        // scheduled.
        m_scheduler.cancel(this, kHidePlusKey);
        if (!m_secondShown)
            m_scheduler.scheduleAfter(this, kShowPlusKey, kShowPlusDelay, [this] { showPlusButton(); });
    }
    emit lookChanged(which);
}

void TotalTimeFields::leaveField(Which which)
{
    Field& f = m_fields[which];
    // A pass over the field shorter than kShowPlusDelay shows no plus button.
    m_scheduler.cancel(this, kShowPlusKey);
    f.allowSetMinus = true;
    f.hovered = false;
    // Leaving field one hides the plus button only after kHidePlusDelay, which gives the pointer
    // time to reach it; enterPlusButton then cancels the hiding.
    if (which == Two)
        f.drawsMinusButton = false;
    else
        m_scheduler.scheduleAfter(this, kHidePlusKey, kHidePlusDelay, [this] { hidePlusButton(); });
    emit lookChanged(which);
}

void TotalTimeFields::enterPlusButton()
{
    m_scheduler.cancel(this, kHidePlusKey);
}

void TotalTimeFields::leavePlusButton()
{
    m_scheduler.scheduleAfter(this, kHidePlusKey, kHidePlusDelay, [this] { hidePlusButton(); });
}

void TotalTimeFields::showPlusButton()
{
    // The end of an earlier fade would hide the button just shown.
    m_scheduler.cancel(this, kPlusFadedKey);
    m_plusShown = true;
    emit plusButtonChanged();
}

void TotalTimeFields::hidePlusButton()
{
    if (!m_plusShown)
        return;
    emit plusButtonFadeOut(kPlusFadeOut);
    // m_plusShown stays true during the fade and drops only when it is over.
    m_scheduler.scheduleAfter(this, kPlusFadedKey, kPlusFadeOut, [this] {
        m_plusShown = false;
        emit plusButtonChanged();
    });
}
