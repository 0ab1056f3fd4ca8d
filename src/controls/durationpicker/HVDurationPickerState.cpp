/*
 * Keeps a duration in seconds together with the hours and minutes texts that show it, and turns
 * keys into changes of either. A typed digit becomes a proposal in the field's slot, which is
 * applied at once or later by that field's timer through fire. Applied values go through
 * setDurationInSecondsAndPropagateToTimePickers, which rewrites the texts and moves the host's
 * time pickers. When a field gives up the focus, commit reads its text back, hands the duration to
 * the host's pickers or record, and pad then tidies the text.
 */
#include "controls/durationpicker/HVDurationPickerState.h"

#include "controls/durationpicker/HVDurationPickerCommit.h"
#include "controls/durationpicker/HVDurationPickerHost.h"

#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"

#include <cmath>
#include <limits>

namespace {

using Field = HVDurationPickerState::Field;

bool isAsciiDigit(QChar c)
{
    // Digits of other scripts are left out, because intValue gets a digit's value by subtracting
    // '0'.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString minutesText(quint64 minutes)
{
    return minutes > 9 ? QString::number(minutes) : QStringLiteral("0") + QString::number(minutes);
}

// Whole minutes of a duration, rounded half away from zero; 0 for what is not a positive
// number, and no more than the largest whole number a double holds exactly.
quint64 wholeMinutes(double seconds)
{
    // For example, 89 seconds give 1 minute and 90 seconds give 2.
    const double minutes = std::round(seconds / 60.0);
    if (!(minutes > 0))
        return 0;
    // The cap keeps the conversion to quint64 defined for huge or infinite input.
    constexpr double kLimit = 9007199254740992.0; // 2^53
    return quint64(std::min(minutes, kLimit));
}

void refuse()
{
    Feedback::shared().playRefusalSound();
}

} // namespace

HVDurationPickerState::HVDurationPickerState(Placement placement) : m_placement(placement)
{
    // Set by hand, since setDurationInSeconds(0) would find the duration already 0 and write no
    // text.
    slot(Field::Hours).text = QStringLiteral("0");
    slot(Field::Minutes).text = QStringLiteral("00");
}

HVDurationPickerState::~HVDurationPickerState()
{
    // The scheduled callbacks capture this, so none may outlive the object.
    Scheduler::shared().cancelAll(this);
}

QString HVDurationPickerState::identifier(Field field) const
{
    const QString kind = field == Field::Minutes ? QStringLiteral("minutes") : QStringLiteral("hours");
    return kind + (m_placement == Placement::AddTimingPopover ? QStringLiteral(" menubar") : QStringLiteral(" main"));
}

// Skips leading spaces, takes one optional sign and stops at the first character that is not a
// digit, so "12x" reads as 12 and an empty text as 0.
qint64 HVDurationPickerState::intValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    qint64 value = 0;
    // Limiting the value after each digit keeps value * 10 within 64 bits, however long the text
    // is.
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i)
        value = std::min(kMax, value * 10 + (text.at(i).unicode() - '0'));
    return negative ? -value : value;
}

bool HVDurationPickerState::hasPendingTimer(Field field) const
{
    return Scheduler::shared().isScheduled(this, timerKey(field));
}

void HVDurationPickerState::changed()
{
    if (m_changed)
        m_changed();
}

void HVDurationPickerState::setText(Field field, const QString& text)
{
    if (slot(field).text == text)
        return;
    slot(field).text = text;
    changed();
}

// ---- The duration ------------------------------------------------------------------------

void HVDurationPickerState::setDurationInSeconds(double seconds)
{
    // An equal duration leaves the texts alone too. At 5 minutes, typing 5 over "05" shows "5"
    // until pad restores the zero.
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    // Only the shown parts are rounded, while m_duration keeps its seconds: 5399 becomes 90
    // minutes and shows 1 and "30".
    const quint64 minutes = wholeMinutes(seconds);
    m_hours = minutes / 60;
    m_minutes = minutes % 60;
    slot(Field::Hours).text = QString::number(m_hours);
    slot(Field::Minutes).text = minutesText(m_minutes);
    changed();
}

void HVDurationPickerState::setDurationInSecondsAndPropagateToTimePickers(double seconds)
{
    const double old = m_duration;
    setDurationInSeconds(seconds);
    // Setting the same value again must not move the time pickers.
    if (m_duration != old)
        carryToTimePickers();
}

void HVDurationPickerState::carryToTimePickers()
{
    if (!m_host)
        return;
    const std::optional<Date> start = m_host->startPickerDate();
    if (m_placement == Placement::AddTimingPopover) {
        if (start)
            m_host->setEndPickerDate(start->addingTimeInterval(m_duration));
        return;
    }
    // This case needs no start time, since the new start is counted back from the clock.
    if (m_host->endPickerShowsNow())
        m_host->setStartPickerDate(Clock::shared().now().addingTimeInterval(-m_duration));
    else if (start)
        m_host->setEndPickerDate(start->addingTimeInterval(m_duration));
    m_host->timePickersChanged();
}

void HVDurationPickerState::stepUp(double step)
{
    // Stepping stops at the cap before it wraps: an hour up from 95:30 gives 96:00, and the next
    // step gives 0.
    const double d = m_duration;
    double next = kMaximumDuration;
    if (d + step < kMaximumDuration)
        next = d + step;
    else if (d == kMaximumDuration)
        next = 0;
    setDurationInSecondsAndPropagateToTimePickers(next);
}

void HVDurationPickerState::stepDown(double step)
{
    // The mirror of stepUp: an hour down from 0:30 gives 0, and the next step gives 96:00.
    const double d = m_duration;
    double next = kMaximumDuration;
    if (d >= step)
        next = d - step;
    else if (d > 0)
        next = 0;
    setDurationInSecondsAndPropagateToTimePickers(next);
}

// ---- Typing --------------------------------------------------------------------------------

bool HVDurationPickerState::accept(Field field, qint64 proposal)
{
    if (proposal <= qint64(kMaximumDuration))
        return true;
    // Callers store the proposal before asking, so a timer left pending would make fire apply the
    // refused value.
    cancelTimer(field);
    refuse();
    return false;
}

void HVDurationPickerState::shouldChangeText(Field field, const QString& s)
{
    if (s.isEmpty())
        return;
    if (!isAsciiDigit(s.at(0))) {
        refuse();
        return;
    }
    const qint64 r = intValue(s);
    // A copy, because setting the duration rewrites the slot's text while the old one is still
    // needed below.
    const QString c = slot(field).text;
    const qsizetype n = c.size();
    const qint64 h = qint64(m_hours);
    const qint64 m = qint64(m_minutes);
    FieldSlot& f = slot(field);

    if (field == Field::Minutes) {
        // The first digit's timer must not fire after a second digit has arrived.
        cancelTimer(field);
        if (n == 1) {
            const qint64 t = intValue(c);
            // A 7 cannot be a tens digit of minutes. If 7 and then 5 are typed, the 5 is dropped,
            // the proposal still stands for 7 minutes, and the timer shows "07" and applies it.
            if (t >= 6) {
                schedule(field, TimerAction::CompleteString, kCompletionDelay);
                refuse();
                return;
            }
            // The old digit becomes the tens: with 1 hour, 4 and then 5 give 3600 + 2400 + 300 =
            // 6300 seconds, or 1:45.
            const qint64 p = h * 3600 + t * 600 + r * 60;
            f.proposed = quint64(p);
            if (!accept(field, p))
                return;
            setDurationInSecondsAndPropagateToTimePickers(double(p));
            // If the minutes were already 0 the duration has not changed and no text was
            // rewritten, so the second zero is put in here.
            if (c == QLatin1String("0") && s == QLatin1String("0"))
                setText(field, QStringLiteral("00"));
            return;
        }
        // A digit typed over two digits, or into an empty field, starts a new number. Over "30" a
        // 4 shows alone, and when the timer applies it the text becomes "04".
        const qint64 p = h * 3600 + r * 60;
        f.proposed = quint64(p);
        if (!accept(field, p))
            return;
        setText(field, s);
        schedule(field, TimerAction::RegisterSecondsValue, kTypingDelay);
        return;
    }

    if (n == 2) {
        const qint64 p = r * 3600 + m * 60;
        // Lets the next digit join this one as its units, until the timer clears the flag.
        m_secondDigit = true;
        f.proposed = quint64(p);
        if (!accept(field, p))
            return;
        setText(field, s);
        schedule(field, TimerAction::ResetSetSecondDigitInHoursTextField, kTypingDelay);
        return;
    }
    if (n == 1) {
        const qint64 t = intValue(c);
        qint64 p = 0;
        if (m_secondDigit) {
            // With "3" shown and 5 typed, the hours become 3 × 10 + 5 = 35, and the minutes are
            // kept.
            p = t * 36000 + r * 3600 + m * 60;
            m_secondDigit = false;
        } else {
            p = r * 3600 + m * 60;
            // The new digit replaces the old one, and may become a tens digit only if the cap
            // leaves room for ten times its hours. With 0 minutes, 8 leaves 316800 seconds, enough
            // for 288000; 9 leaves 313200, short of 324000.
            m_secondDigit = qint64(kMaximumDuration) - p >= r * 36000;
        }
        f.proposed = quint64(p);
        if (!accept(field, p))
            return;
        // No timer of its own: a pending one stays.
        setDurationInSecondsAndPropagateToTimePickers(double(p));
        return;
    }
    // Reached when the field is empty, for instance after its digits were deleted. The timer set
    // below applies the value but does not clear the flag, so a later digit still joins this one.
    m_secondDigit = true;
    const qint64 p = r * 3600 + m * 60;
    f.proposed = quint64(p);
    if (!accept(field, p))
        return;
    setText(field, s);
    schedule(field, TimerAction::RegisterSecondsValue, kTypingDelay);
}

QString HVDurationPickerState::timerKey(Field field)
{
    return field == Field::Minutes ? QStringLiteral("minutesTimer") : QStringLiteral("hoursTimer");
}

void HVDurationPickerState::schedule(Field field, TimerAction action, double delay)
{
    // At most one timer runs per field, so each new digit starts the delay afresh.
    cancelTimer(field);
    Scheduler::shared().scheduleAfter(this, timerKey(field), delay, [this, field, action] { fire(field, action); });
}

void HVDurationPickerState::cancelTimer(Field field)
{
    Scheduler::shared().cancel(this, timerKey(field));
}

void HVDurationPickerState::fire(Field field, TimerAction action)
{
    // The length is checked again because a key may have changed the text while the timer was
    // pending.
    if (action == TimerAction::CompleteString && slot(field).text.size() == 1)
        setText(field, QStringLiteral("0") + slot(field).text);
    // The value comes from the stored proposal, not from the text.
    setDurationInSecondsAndPropagateToTimePickers(double(slot(field).proposed));
    if (action == TimerAction::ResetSetSecondDigitInHoursTextField)
        m_secondDigit = false;
}

// ---- Keys and focus ----------------------------------------------------------------------

HVDurationPickerState::KeyResult HVDurationPickerState::keyDown(Field field, Key key, const QString& text)
{
    FieldSlot& f = slot(field);
    switch (key) {
    case Key::Left:
    case Key::Right:
        // Used up, so that the field does not act on them.
        return KeyResult::Handled;
    case Key::Up:
        field == Field::Minutes ? increaseOneMinute() : increaseOneHour();
        f.edited = true;
        return KeyResult::Handled;
    case Key::Down:
        field == Field::Minutes ? decreaseOneMinute() : decreaseOneHour();
        f.edited = true;
        return KeyResult::Handled;
    case Key::Escape:
        return KeyResult::Escape;
    case Key::Tab:
        if (m_placement == Placement::TimingsTable && field == Field::Minutes) {
            if (m_host)
                m_host->focusDatePicker();
            return KeyResult::Handled;
        }
        return KeyResult::NormalHandling;
    case Key::Backspace:
    case Key::Delete:
        // Both keys remove the last character, wherever the caret is. Only the text changes here;
        // commit reads the duration from it.
        if (!f.text.isEmpty())
            setText(field, f.text.chopped(1));
        f.edited = true;
        return KeyResult::Handled;
    case Key::Text:
        // Marked before the typing rules run, so even a refused character leads to a commit when
        // the focus goes.
        f.edited = true;
        shouldChangeText(field, text);
        return KeyResult::Handled;
    case Key::Other:
        f.edited = true;
        return KeyResult::NormalHandling;
    }
    return KeyResult::NormalHandling;
}

bool HVDurationPickerState::fieldAcceptsFocus(Field) const
{
    if (m_placement != Placement::TimingsTable || !m_host)
        return true;
    // A null record casts to null, so a row without a record still accepts the focus.
    return dynamic_cast<HVCDTimingSet*>(m_host->record()) == nullptr;
}

void HVDurationPickerState::editorDidBecomeFirstResponder(Field field)
{
    FieldSlot& f = slot(field);
    f.edited = false;
    // Handed to storeDuration by commit, as the value a running timing's duration is compared
    // with.
    f.durationWhenBecameFirstResponder = m_duration;
    m_isEditing = true;
    if (m_placement == Placement::TimingsTable && m_host)
        m_host->durationEditingBegan();
    changed();
}

void HVDurationPickerState::editorDidResignFirstResponder(Field field)
{
    m_isEditing = false;
    // The commit has to come before the padding, as it reads the text as the user left it. An
    // emptied field counts as 0.
    if (slot(field).edited)
        commit(field);
    pad(field);
    changed();
}

void HVDurationPickerState::commit(Field field)
{
    FieldSlot& f = slot(field);
    const qint64 value = intValue(f.text);
    // Only the edited field is read from its text, the other part from the stored value: with 1
    // hour and "5" in the minutes, d is 3600 + 300 = 3900.
    const qint64 d = field == Field::Minutes ? qint64(m_hours) * 3600 + value * 60 : value * 3600 + qint64(m_minutes) * 60;
    // Built from whole minutes, so it can differ from m_duration: 3620 seconds show as 1:00, and d
    // = 3600 then leaves the 20 seconds in place.
    const qint64 shown = qint64(m_hours) * 3600 + qint64(m_minutes) * 60;
    if (d == shown) {
        // The field shows what the duration already is: the duration keeps its seconds, so
        // a timing whose duration is not whole minutes is not changed by being looked at.
    } else if (d >= 0 && d <= qint64(kMaximumDuration)) {
        setDurationInSecondsAndPropagateToTimePickers(double(d));
    } else {
        refuse();
    }

    if (m_placement == Placement::AddTimingPopover) {
        // The popover adds the timing itself; only its end picker follows.
        if (m_host) {
            if (const std::optional<Date> start = m_host->startPickerDate())
                m_host->setEndPickerDate(start->addingTimeInterval(m_duration));
        }
    } else if (m_host) {
        // Passes m_duration rather than d, so after a refusal the record is offered the duration
        // that was kept.
        HVDurationPickerCommit::storeDuration(m_host->record(), m_duration, f.durationWhenBecameFirstResponder);
        m_host->durationEditingEnded();
    }
    f.edited = false;
}

// Gives the text the form setDurationInSeconds writes, which is needed when an equal duration
// rewrote nothing. Minutes "" and "5" become "00" and "05"; hours "" and "07" become "0" and "7".
void HVDurationPickerState::pad(Field field)
{
    const QString text = slot(field).text;
    if (field == Field::Minutes) {
        if (text.isEmpty())
            setText(field, QStringLiteral("00"));
        else if (text.size() == 1)
            setText(field, QStringLiteral("0") + text);
        return;
    }
    if (text.isEmpty())
        setText(field, QStringLiteral("0"));
    else if (text.size() == 2 && intValue(text) <= 9)
        setText(field, text.mid(1));
}
