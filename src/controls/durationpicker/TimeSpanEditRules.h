// The live correction of a timing's day, start and end while one of them is edited in its
// picker (the timings row's pickers, the info popover's), with no widget: what the pickers
// and the duration field show after a proposed value or an arrow step.
//
// - End proposed before the start: on a 24-hour clock it moves to the next calendar day
//   when that day is still the start's day by the timing's new-day hour, else the start
//   follows it; on a 12-hour clock it moves 12 hours on unless the start is more than 12
//   hours later (then the start follows). An end more than 96 hours after the start pulls
//   the start to end - 96 h.
// - Start of a finished timing: the end moves along (the stored duration), or with Alt the
//   end stays and the duration follows (an end before the start moves to it; more than
//   96 h moves the end to start + 96 h). A running timing's start stays between now - 96 h
//   and now.
// - Day: the start keeps its time of day on the new day, the end follows by the stored
//   duration; a running timing refuses a day that would make it longer than 96 hours.
// - Arrow steps by section: a minute or an hour with carry into the hour and the day; the
//   AM/PM section moves by 12 hours, refused for an end that would come before the start.
// Durations of finished timings are shown through `rounding` when given; a running
// timing's never. Proposals after a typed key are cut to the whole minute.
#pragma once

#include "platform/Date.h"

#include <QString>

#include <functional>
#include <optional>

enum class TimeSpanField { Day, Start, End };
enum class TimeSpanSection { Minute, Hour, AmPm };

struct TimeSpanValues
{
    Date start;
    Date end;
    // The day picker's value.
    Date day;
    // What the duration field shows, when the edit set it.
    std::optional<double> duration;
};

struct TimeSpanEditSettings
{
    bool running = false;
    // Alt held: editing the start keeps the end, the duration follows.
    bool alt = false;
    bool clock24 = true;
    // The timing's zone (empty: the working calendar's) and its new-day offset in seconds.
    QString zoneName;
    qint32 newDayOffset = 0;
    Date now;
    // The timing's stored duration (end - start as stored).
    double storedDuration = 0;
    // A typed key reached the picker: proposals are cut to the minute.
    bool cutToMinute = false;
    // The shown rounding of a finished timing's duration; empty: as is.
    std::function<double(double)> rounding;
};

class TimeSpanEditRules
{
public:
    static constexpr double kLimit = 345600; // 96 hours

    // The pickers after `proposal` for `field`; the field itself takes its member of the answer.
    static TimeSpanValues propose(TimeSpanField field, Date proposal, const TimeSpanValues& current,
                                  const TimeSpanEditSettings& settings);
    // The pickers after an arrow step (`up` or down) of a time field's section; nullopt when
    // the step is refused (an AM/PM step of the end before the start).
    static std::optional<TimeSpanValues> step(TimeSpanField field, TimeSpanSection section, bool up,
                                              const TimeSpanValues& current, const TimeSpanEditSettings& settings);
    // Whether committing the time pickers changes the stored timing (compared to the minute;
    // a running timing's end does not count).
    static bool timesChanged(Date start, Date end, bool running, Date storedStart, Date storedEnd);
    // The stored start and end after the day picker's commit: the start's time of day on the
    // new day; a finished timing's end on the same day, or the next when the stored timing
    // spanned two calendar days; a running timing moves only when its new start lies before now.
    static TimeSpanValues commitDay(Date newDay, const TimeSpanValues& pickers, Date storedStart, Date storedEnd,
                                    const TimeSpanEditSettings& settings);
};
