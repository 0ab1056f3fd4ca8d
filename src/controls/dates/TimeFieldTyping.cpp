/*
 * Turns the characters typed into a time field into times to show and times to propose, as a small
 * state machine. type() feeds them one by one to typeOne(), which treats each as a digit, a
 * separator, a letter for the half of the day or a refusal. The calls share the section, a waiting
 * first digit and two flags about the character before. No timer runs and no time is stored here:
 * the caller passes in the current time, and has to call finish() when the wait is over or the
 * focus leaves.
 */
#include "controls/dates/TimeFieldTyping.h"

TimeFieldTyping::TimeFieldTyping(bool clock24, const QLocale& locale) : m_clock24(clock24), m_locale(locale) {}

void TimeFieldTyping::begin(Section section)
{
    m_section = section;
    m_pending.reset();
    m_afterHalf = false;
    m_afterCompletion = false;
}

// The last section leads nowhere: Minute on a 24-hour clock and AmPm on a 12-hour one stay as they
// are, so that typing goes on there.
void TimeFieldTyping::advance()
{
    if (m_section == Section::Hour)
        m_section = Section::Minute;
    else if (m_section == Section::Minute && !m_clock24)
        m_section = Section::AmPm;
}

bool TimeFieldTyping::isSeparator(QChar c) const
{
    if (c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QChar(0x00A0))
        return true;
    // The locale's own, from its short time format (letters are fields, quotes literals).
    const QString format = m_locale.timeFormat(QLocale::ShortFormat);
    // With a pattern such as HH'h'mm neither the h nor the quotes count as separators.
    return !c.isLetterOrNumber() && c != QLatin1Char('\'') && format.contains(c);
}

int TimeFieldTyping::halfOf(QChar c) const
{
    const QChar lower = c.toLower();
    if (lower == QLatin1Char('a'))
        return 1;
    if (lower == QLatin1Char('p'))
        return 2;
    const QString am = m_locale.amText().toLower();
    const QString pm = m_locale.pmText().toLower();
    const bool isAm = !am.isEmpty() && am.at(0) == lower;
    const bool isPm = !pm.isEmpty() && pm.at(0) == lower;
    // When both of the locale's texts begin with the same letter, it cannot tell the halves apart
    // and counts as neither.
    if (isAm != isPm)
        return isAm ? 1 : 2;
    return 0;
}

// On a 12-hour clock that shows 15:20, hour 4 gives 16:20 and hour 12 gives 12:20; with 09:20
// shown, hour 12 gives 00:20.
QTime TimeFieldTyping::withHour(QTime current, int hour) const
{
    // On a 12-hour clock 1 to 12 stay in the half of the day shown; 0 and 13 to 23 are what
    // they say.
    if (!m_clock24 && hour >= 1 && hour <= 12)
        hour = hour % 12 + (current.hour() >= 12 ? 12 : 0);
    return QTime(hour, current.minute());
}

std::optional<QTime> TimeFieldTyping::finish(QTime current)
{
    if (!m_pending)
        return std::nullopt;
    const int digit = *m_pending;
    m_pending.reset();
    // Worked out before advance(), which changes the section this choice depends on.
    const QTime done = m_section == Section::Hour ? withHour(current, digit) : QTime(current.hour(), digit);
    advance();
    return done;
}

TimeFieldTyping::Outcome TimeFieldTyping::backspace(QTime current)
{
    Outcome outcome;
    if (!m_pending)
        return outcome;
    m_pending.reset();
    // No earlier time is kept here: what is shown again is the `current` passed in. The section
    // stays, so the next digit is a first digit again.
    outcome.show = current;
    return outcome;
}

// Each character works on the time the ones before it left. On a 24-hour clock, from the hour
// section, "1530" shows hour 1, proposes hour 15, shows 15:03 and then proposes 15:30. After "153"
// the result still proposes hour 15 with the old minute, while it shows 15:03.
TimeFieldTyping::Outcome TimeFieldTyping::type(const QString& text, QTime current)
{
    Outcome total;
    for (const QChar c : text) {
        const Outcome one = typeOne(c, current);
        if (one.show) {
            total.show = one.show;
            current = *one.show;
        }
        if (one.propose) {
            total.propose = one.propose;
            total.show = one.propose;
            current = *one.propose;
        }
        if (one.refused) {
            // Characters before the refused one keep their effect; those after it are not read.
            total.refused = true;
            break;
        }
    }
    return total;
}

TimeFieldTyping::Outcome TimeFieldTyping::typeOne(QChar c, QTime current)
{
    Outcome outcome;
    // The flags speak only of the character just before, so they are copied and cleared at once; a
    // branch that needs one for the next character sets it again.
    const bool afterHalf = m_afterHalf;
    const bool afterCompletion = m_afterCompletion;
    m_afterHalf = false;
    m_afterCompletion = false;
    if (c.isDigit()) {
        const int digit = c.digitValue();
        if (m_section == Section::AmPm) {
            outcome.refused = true;
            return outcome;
        }
        const bool hour = m_section == Section::Hour;
        if (m_pending) {
            const int value = *m_pending * 10 + digit;
            if (hour ? value > 23 : value > 59) {
                // The first digit goes on waiting: after 2 and a refused 7, a 3 still makes 23.
                outcome.refused = true;
                return outcome;
            }
            m_pending.reset();
            outcome.propose = hour ? withHour(current, value) : QTime(current.hour(), value);
            advance();
            m_afterCompletion = true;
            return outcome;
        }
        if (digit <= (hour ? 2 : 5)) {
            // It may be the first of two digits: shown, taken when the second comes or the
            // wait is over.
            m_pending = digit;
            outcome.show = hour ? withHour(current, digit) : QTime(current.hour(), digit);
            return outcome;
        }
        outcome.propose = hour ? withHour(current, digit) : QTime(current.hour(), digit);
        advance();
        m_afterCompletion = true;
        return outcome;
    }
    if (isSeparator(c)) {
        // It ends the section typed into; right after a section completed by itself (the
        // "9" of "9:05") typing has moved on already.
        if (const std::optional<QTime> done = finish(current))
            outcome.propose = done;
        else if (!afterCompletion)
            advance();
        return outcome;
    }
    if (const int half = halfOf(c)) {
        // A waiting digit counts first: with 09:20 shown, "1p" makes 01:20 and then 13:20.
        if (const std::optional<QTime> done = finish(current))
            current = *done;
        // The remainder makes 12 the start of its half: 12:20 becomes 00:20 with AM and stays
        // 12:20 with PM.
        outcome.propose = QTime(current.hour() % 12 + (half == 2 ? 12 : 0), current.minute());
        m_afterHalf = true;
        return outcome;
    }
    if (afterHalf && c.toLower() == QLatin1Char('m')) {
        m_afterHalf = false;
        return outcome; // the rest of "AM" or "PM"
    }
    outcome.refused = true;
    return outcome;
}
