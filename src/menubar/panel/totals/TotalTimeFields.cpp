/*
 * Drives the fields from defaults, notifications, pointer input and delayed steps, and reports
 * each change by signal. The path of a text is reload(), which caches the finished time, then
 * adjustWidth(), which stores the text, then fit(), which sets the width and offset. timeUpdate()
 * enters at the second step with the cached sum. The flags in Field keep live updates and clicks
 * from disturbing an animated reload, and the scheduler keys let later input cancel the delayed
 * steps of the plus button.
 */
#include "menubar/panel/totals/TotalTimeFields.h"

#include "menubar/panel/totals/TotalTimePeriods.h"

#include "app/store/AppNotifications.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"

#include <QFont>
#include <QGuiApplication>

#include <cmath>

namespace {
// A delayed step is identified by a target and one of these keys. Steps that belong to one field
// use that field's address as target, so both fields can share a key; the plus button's steps use
// the object itself.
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


TotalTimeFields::TotalTimeFields(TotalTimeSums& sums, QObject* parent)
    : QObject(parent), m_sums(sums), m_scheduler(Scheduler::shared()), m_defaults(UserDefaults::standard())
{
    m_fields[One].label = TotalTimePeriods::label(0);
    m_fields[Two].label = TotalTimePeriods::label(0);
}

TotalTimeFields::~TotalTimeFields()
{
    // The steps capture this, so all three targets have to be cleared before the object goes.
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
    return m_defaults.boolForKey(HVDefaultsKey::ExcludeArchivedTimesInMenuBar);
}

// Only the sums use this mapping; labels and texts still receive the stored code.
qint64 TotalTimeFields::summedPeriod(qint64 period)
{
    // A stored code outside 0-4 is summed as the total.
    return period >= TotalTimePeriods::kTotal && period <= TotalTimePeriods::kToday ? period : TotalTimePeriods::kTotal;
}

double TotalTimeFields::liveSeconds(qint64 period)
{
    return m_sums.runningSeconds(summedPeriod(period), excludeArchived());
}

void TotalTimeFields::load()
{
    Field& two = m_fields[Two];
    // Clearing setUp matters: setUp() returns early while it is true.
    two.setUp = two.reloadingWithAnimation = two.finishedLoading = false;
    m_fields[One].setUp = m_fields[One].reloadingWithAnimation = m_fields[One].finishedLoading = false;
    if (m_defaults.boolForKey(TotalTimePeriods::kShowSecondFieldKey)) {
        m_secondShown = true;
        setUp(Two);
    } else {
        m_secondShown = false;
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

void TotalTimeFields::setUp(Which which)
{
    Field& f = m_fields[which];
    // A second pass would register the observers twice and run every reload double.
    if (f.setUp)
        return;
    f.setUp = true;
    f.cachedSeconds = 0;
    f.switchAllowed = true;
    f.hovered = false;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The ids are kept per field so that tearDown() can silence one field while the other goes on
    // listening.
    m_observers[which] = {
        center.addObserver(this, AppNotifications::MenuBarNeedsToReloadTotalTime, nullptr,
                           [this, which](const Notification&) { reload(which, false); }),
        center.addObserver(this, TimerNames::kTimeUpdateNotification, nullptr,
                           [this, which](const Notification&) { timeUpdate(which); }),
        center.addObserver(this, AppNotifications::HVRoundingModified, nullptr,
                           [this, which](const Notification&) { reload(which, true); }),
        center.addObserver(this, AppNotifications::HVHistoryTotalsReady, nullptr,
                           [this, which](const Notification&) {
                               // A field that already has its sum ignores this; only one left
                               // blank by reload() fetches again.
                               if (m_fields[which].pending)
                                   reload(which, false);
                           }),
    };
    reload(which, false);
}

void TotalTimeFields::tearDown(Which which)
{
    for (int id : m_observers[which])
        NotificationCenter::defaultCenter().removeObserver(id);
    m_observers[which].clear();
    // Lets setUp() register and load the field afresh when it is added again.
    m_fields[which].setUp = false;
}

// ---- Sums and texts ------------------------------------------------------------------------------------

void TotalTimeFields::reload(Which which, bool animated)
{
    Field& f = m_fields[which];
    f.period = m_defaults.integerForKey(key(which));
    f.label = TotalTimePeriods::label(f.period);
    const bool exclude = excludeArchived();
    const qint64 summed = summedPeriod(f.period);
    // While the sum is not ready the text stays blank rather than show a figure made of running
    // time alone.
    f.pending = !m_sums.storedSecondsReady(summed);
    f.cachedSeconds = f.pending ? 0 : m_sums.storedSeconds(summed, exclude);
    const QString text =
        f.pending ? QString()
                  : TotalTimePeriods::text(f.cachedSeconds + m_sums.runningSeconds(summed, exclude), f.period);
    if (!animated) {
        adjustWidth(which, text);
        return;
    }
    // The animated timeline: the old text fades out from 0 to 0.1 s, the new one is put in at 0.08
    // s when the old is nearly gone, and the fade-in runs from 0.22 to 0.36 s. Live updates wait
    // until the swap, clicks until the fade-in starts.
    f.reloadingWithAnimation = true;
    f.switchAllowed = false;
    f.textAlpha = 0;
    emit textFade(which, 0, kFadeOut);
    // The text is captured by value, so the swap shows the sum as it was at the reload; later live
    // updates bring it forward.
    m_scheduler.scheduleAfter(target(which), kAdjustKey, kAdjustDelay, [this, which, text] { adjustWidth(which, text); });
    m_scheduler.scheduleAfter(target(which), kFadeInKey, kFadeInDelay, [this, which] { fadeInText(which); });
}

void TotalTimeFields::timeUpdate(Which which)
{
    const Field& f = m_fields[which];
    // An update now would swap the text before it has faded, and a pending field has no cached sum
    // to add to.
    if (f.reloadingWithAnimation || f.pending)
        return;
    adjustWidth(which, TotalTimePeriods::text(f.cachedSeconds + liveSeconds(f.period), f.period));
}

void TotalTimeFields::adjustWidth(Which which, const QString& text)
{
    Field& f = m_fields[which];
    if (text != f.text) {
        f.text = text;
        emit textChanged(which);
        fit(which);
    } else if (f.width == 0) {
        // A collapsed field can come back with the same text as before, and without this it would
        // keep width 0.
        fit(which);
    }
    f.reloadingWithAnimation = false;
}

void TotalTimeFields::fit(Which which)
{
    Field& f = m_fields[which];
    // The measured width is rounded before the padding is added: 71.6 becomes 72, and the field
    // 102 wide.
    const float measured = float(TextMeasurer::shared().widthOfString(f.text, measuringFont()));
    const double own = double(std::round(measured)) + kTextPadding;
    const Which otherWhich = which == One ? Two : One;
    // A collapsed field has width 0, so the same sum serves for one field or two.
    const double other = m_fields[otherWhich].width;
    f.width = own;
    // In a container of 400, one field of 100 leaves 300 and gets 15; fields of 100 and 110 leave
    // 190 and get -4. Exactly 200 still counts as tight.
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
    if (!f.switchAllowed)
        return;
    if (which == Two) {
        // With a width of 110 the zone begins just past x = 98. The glyph must be showing,
        // otherwise the click switches the period like one anywhere else.
        if (x > f.width - kRemoveZone && f.drawsMinusButton) {
            removeSecondField();
            return;
        }
        if (f.drawsMinusButton) {
            // A click beside the glyph puts it away, and it stays away until the pointer has left,
            // since allowSetMinus is restored only in leaveField().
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
    // This reads the period back from the defaults, so it has to follow the write above.
    reload(which, true);
    // This refreshes the other time displays. The clicked field skips the update, because its
    // animated reload has just begun.
    if (m_timeUpdate)
        m_timeUpdate();
    else
        NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification, this);
}

void TotalTimeFields::removeSecondField()
{
    Field& two = m_fields[Two];
    m_secondShown = false;
    tearDown(Two);
    two.drawsMinusButton = false;
    two.hovered = false;
    m_defaults.setBool(false, TotalTimePeriods::kShowSecondFieldKey);
    m_defaults.synchronize();
    two.width = 0;
    // Field two's width no longer counts. In a container of 300 a first field of 110 leaves 190,
    // which is tight and gives -10.
    m_centring = m_containerWidth - m_fields[One].width > kRoom ? kOffsetWithRoom : kOffsetTightAfterRemoval;
    // This goes out before the layout change so that the view hides pill two and stops counting
    // its width before it moves pill one.
    emit secondFieldChanged();
    emit layoutChanged(true);
}

void TotalTimeFields::addSecondField()
{
    if (m_secondShown)
        return;
    // The button goes at once, so neither a waiting hide nor the end of a running fade may fire
    // later.
    m_scheduler.cancel(this, kHidePlusKey);
    m_scheduler.cancel(this, kPlusFadedKey);
    m_plusShown = false;
    emit plusButtonChanged();
    m_defaults.setBool(true, TotalTimePeriods::kShowSecondFieldKey);
    const qint64 one = m_defaults.integerForKey(TotalTimePeriods::kIntervalKey);
    // If both fields would show the same period, field two starts with the one after it.
    if (one == m_defaults.integerForKey(TotalTimePeriods::kIntervalTwoKey)) {
        m_defaults.setInteger(TotalTimePeriods::next(one), TotalTimePeriods::kIntervalTwoKey);
        m_defaults.synchronize();
    }
    // The alpha has to be 0 before secondFieldChanged, because the view copies it when it shows
    // the pill.
    m_secondAlpha = 0;
    m_secondShown = true;
    emit secondFieldChanged();
    if (m_fields[Two].setUp)
        reload(Two, false);
    else
        setUp(Two);
    // Field two is loaded and sized while still transparent; the fade begins at 0.4 s.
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
        if (f.allowSetMinus) {
            f.drawsMinusButton = true;
            f.allowSetMinus = false;
        }
    } else {
        // Coming back to field one keeps a plus button that was about to go.
        m_scheduler.cancel(this, kHidePlusKey);
        if (!m_secondShown)
            m_scheduler.scheduleAfter(this, kShowPlusKey, kShowPlusDelay, [this] { showPlusButton(); });
    }
    emit lookChanged(which);
}

void TotalTimeFields::leaveField(Which which)
{
    Field& f = m_fields[which];
    // A pointer that crosses the field in less than kShowPlusDelay therefore never brings up the
    // button.
    m_scheduler.cancel(this, kShowPlusKey);
    f.allowSetMinus = true;
    f.hovered = false;
    if (which == Two)
        f.drawsMinusButton = false;
    else
        m_scheduler.scheduleAfter(this, kHidePlusKey, kHidePlusDelay, [this] { hidePlusButton(); });
    emit lookChanged(which);
}

void TotalTimeFields::enterPlusButton()
{
    // Moving from field one onto the button starts the hide delay in leaveField(); cancelling it
    // here keeps the button under the pointer.
    m_scheduler.cancel(this, kHidePlusKey);
}

void TotalTimeFields::leavePlusButton()
{
    m_scheduler.scheduleAfter(this, kHidePlusKey, kHidePlusDelay, [this] { hidePlusButton(); });
}

void TotalTimeFields::showPlusButton()
{
    // The end of an earlier fade could still be waiting and would hide the button just shown.
    m_scheduler.cancel(this, kPlusFadedKey);
    m_plusShown = true;
    emit plusButtonChanged();
}

void TotalTimeFields::hidePlusButton()
{
    // The delay also runs when the button never came up, and then there is nothing to fade.
    if (!m_plusShown)
        return;
    emit plusButtonFadeOut(kPlusFadeOut);
    // m_plusShown stays true during the fade, so the view keeps the button visible until it ends.
    // Undisturbed, the button is gone 1.5 + 0.5 = 2 s after the pointer left.
    m_scheduler.scheduleAfter(this, kPlusFadedKey, kPlusFadeOut, [this] {
        m_plusShown = false;
        emit plusButtonChanged();
    });
}
