// What typing does in a time field (hours and minutes, with AM/PM on a 12-hour clock), as
// the duration picker takes its digits: with no widget.
//
// Typing starts in the section the focus or a click put it in and moves on by itself.
// - Hours: a first digit that cannot begin a second one (3 to 9) is the hour at once; 0, 1
//   or 2 wait for a second digit, which makes the hour at once (00 to 23; 24 to 29 are
//   refused). A digit left alone counts when the wait is over, at a separator, an arrow,
//   Return, or when the field loses the focus. On a 12-hour clock an hour of 1 to 12 keeps
//   the shown half of the day, 0 and 13 to 23 are taken as on a 24-hour clock.
// - Minutes likewise: 6 to 9 alone, 0 to 5 wait for a second digit.
// - A separator (':', '.', a space or the locale's own) ends the section: the waiting
//   digit counts and typing goes on in the next section (right after a section that
//   completed by itself it has nothing more to do).
// - The first letter of AM or PM (a or p, or the locale's own) puts the time into that
//   half of the day; an "m" right after it is taken without effect.
// - Anything else is refused (the field plays the refusal sound and keeps its value).
// A completed hour or minute is proposed at once, so that the owner corrects the other
// fields as the user types. Pure; any thread.
#pragma once

#include "controls/durationpicker/HVDurationPickerState.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

class TimeFieldTyping
{
public:
    enum class Section { Hour, Minute, AmPm };

    // How long a lone first digit waits for a second one, in seconds: as in the duration
    // picker's fields.
    static constexpr double kPendingDelay = HVDurationPickerState::kTypingDelay;

    struct Outcome
    {
        // Refused: the field plays the refusal sound and nothing changes.
        bool refused = false;
        // What the field shows now (a waiting digit included), when it changed.
        std::optional<QTime> show;
        // A completed value for the owner to take (and correct).
        std::optional<QTime> propose;
    };

    explicit TimeFieldTyping(bool clock24 = true, const QLocale& locale = QLocale());

    void setClock24(bool clock24) { m_clock24 = clock24; }
    bool clock24() const { return m_clock24; }

    // Typing starts afresh in `section` (the focus came, a click, an arrow); a waiting digit
    // is dropped (call finish first to keep it).
    void begin(Section section);
    Section section() const { return m_section; }
    bool hasPending() const { return m_pending.has_value(); }

    // The text of one key (or a paste), on a field that shows `current`.
    Outcome type(const QString& text, QTime current);
    // Backspace: a waiting digit is taken back.
    Outcome backspace(QTime current);
    // The waiting digit counts now: the value to propose, if one waited.
    std::optional<QTime> finish(QTime current);

private:
    Outcome typeOne(QChar c, QTime current);
    bool isSeparator(QChar c) const;
    // 1 for AM, 2 for PM, 0 for neither.
    int halfOf(QChar c) const;
    QTime withHour(QTime current, int hour) const;
    void advance();

    bool m_clock24;
    QLocale m_locale;
    Section m_section = Section::Hour;
    std::optional<int> m_pending;
    bool m_afterHalf = false;
    bool m_afterCompletion = false;
};
