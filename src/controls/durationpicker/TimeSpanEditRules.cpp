/*
 * Computes corrected day, start, end and duration values without touching the caller's copies. A
 * proposed value goes through propose, which corrects each field in its own branch; an arrow step
 * changes one time and leaves the rest to settle. For a finished timing the stored duration or the
 * end sets the span, for a running one the current time does. commitDay and timesChanged serve the
 * moment of writing: the first derives the dates to store, the second tells whether edited times
 * differ from the stored ones.
 */
#include "controls/durationpicker/TimeSpanEditRules.h"

#include "util/dates/Calendar.h"
#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

#include <QTimeZone>

using namespace DateAdditions;

namespace {

Calendar calendarOf(const TimeSpanEditSettings& s)
{
    // An empty or unknown zone name falls back to the working calendar.
    if (s.zoneName.isEmpty())
        return HVCalendar::hvCalendar();
    const QTimeZone zone(s.zoneName.toUtf8());
    return zone.isValid() ? Calendar(zone) : HVCalendar::hvCalendar();
}

double shown(double seconds, const TimeSpanEditSettings& s)
{
    // Calling an empty std::function would throw, hence the test.
    return s.rounding ? s.rounding(seconds) : seconds;
}

bool after(Date a, Date b)
{
    return a.timeIntervalSinceDate(b) > 0;
}

QString zoneNameOf(const TimeSpanEditSettings& s)
{
    return s.zoneName.isEmpty() ? QString::fromUtf8(HVCalendar::hvCalendar().timeZone().id()) : s.zoneName;
}

// Brings the siblings in line after a step of a time field.
TimeSpanValues settle(TimeSpanField field, TimeSpanValues v, const TimeSpanEditSettings& s)
{
    const Calendar calendar = calendarOf(s);
    if (!s.running) {
        // Without Alt a step of the start carries the end along: with a stored duration of 2
        // hours, a start stepped to 10:00 puts the end at 12:00.
        if (!s.alt && field == TimeSpanField::Start)
            v.end = v.start.addingTimeInterval(s.storedDuration);
        if (after(v.start, v.end))
            v.end = v.start;
        double d = shown(v.end.timeIntervalSinceDate(v.start), s);
        // The limit is tested on the true span, not the rounded one. Here the start gives way, so
        // an Alt step of the start beyond 96 hours lands on the limit.
        if (v.end.timeIntervalSinceDate(v.start) > TimeSpanEditRules::kLimit) {
            v.start = v.end.addingTimeInterval(-TimeSpanEditRules::kLimit);
            d = shown(v.end.timeIntervalSinceDate(v.start), s);
        }
        v.duration = d;
    } else {
        if (after(v.start, s.now))
            v.start = s.now;
        double d = s.now.timeIntervalSinceDate(v.start);
        if (d > TimeSpanEditRules::kLimit) {
            v.start = s.now.addingTimeInterval(-TimeSpanEditRules::kLimit);
            d = TimeSpanEditRules::kLimit;
        }
        v.duration = d;
    }
    // Taken last, because the corrections above may have moved the start to another day.
    v.day = beginningOfDayIgnoringHVNewDay(v.start, calendar);
    return v;
}

} // namespace

TimeSpanValues TimeSpanEditRules::propose(TimeSpanField field, Date p, const TimeSpanValues& current,
                                          const TimeSpanEditSettings& s)
{
    // The cut comes before the corrections; a start later limited to now can therefore carry
    // seconds again.
    if (s.cutToMinute)
        p = setSecondsToZero(p);
    const Calendar calendar = calendarOf(s);
    TimeSpanValues v = current;
    // An empty duration tells the caller that this edit did not set one, as when a finished
    // timing's end just moves along.
    v.duration.reset();
    switch (field) {
    case TimeSpanField::End: {
        if (after(v.start, p)) {
            // On a 12-hour clock with a start of 10:00, a proposed 9:00 becomes 21:00. With a
            // start of 22:00 even 21:00 is too early, so the start moves to 9:00 and the duration
            // is 0.
            const Date c = addNumberOfHours(p, s.clock24 ? 24 : 12);
            if (after(v.start, c))
                v.start = p;
            else if (!s.clock24 || isSameDayAs_forTiming(c, v.start, s.newDayOffset, zoneNameOf(s)))
                p = c;
            else
                v.start = p;
        }
        double d = shown(p.timeIntervalSinceDate(v.start), s);
        // An end on Friday 10:00 with a start on Monday 08:00 spans 98 hours; the start moves to
        // Monday 10:00, and the day and shown duration are worked out again.
        if (p.timeIntervalSinceDate(v.start) > kLimit) {
            v.start = p.addingTimeInterval(-kLimit);
            v.day = beginningOfDayIgnoringHVNewDay(v.start, calendar);
            d = shown(p.timeIntervalSinceDate(v.start), s);
        }
        v.duration = d;
        v.end = p;
        break;
    }
    case TimeSpanField::Start:
        if (!s.running) {
            v.day = beginningOfDayIgnoringHVNewDay(p, calendar);
            if (s.alt) {
                if (after(p, v.end))
                    v.end = p;
                double d = shown(v.end.timeIntervalSinceDate(p), s);
                if (v.end.timeIntervalSinceDate(p) > kLimit) {
                    v.end = p.addingTimeInterval(kLimit);
                    d = shown(v.end.timeIntervalSinceDate(p), s);
                }
                v.duration = d;
            } else {
                v.end = p.addingTimeInterval(s.storedDuration);
            }
        } else {
            if (after(p, s.now))
                p = s.now;
            double d = s.now.timeIntervalSinceDate(p);
            if (d > kLimit) {
                p = s.now.addingTimeInterval(-kLimit);
                d = kLimit;
            }
            v.day = beginningOfDayIgnoringHVNewDay(p, calendar);
            v.duration = d;
        }
        v.start = p;
        break;
    case TimeSpanField::Day:
        if (!s.running) {
            v.start = dateWithYearMonthDayOfNSDate(current.start, p, calendar);
            v.end = v.start.addingTimeInterval(s.storedDuration);
        } else {
            if (after(p, s.now))
                p = s.now;
            // The span is tried with the start's time of day on the new day. With now at Friday
            // 12:00 and a start at 09:00, Monday would give 99 hours, so day and start go back to
            // the current start.
            double d = s.now.timeIntervalSinceDate(dateWithYearMonthDayOfNSDate(current.start, p, calendar));
            if (d > kLimit) {
                d = s.now.timeIntervalSinceDate(current.start);
                p = current.start;
            }
            v.start = dateWithYearMonthDayOfNSDate(current.start, p, calendar);
            v.duration = d;
        }
        v.day = p;
        break;
    }
    return v;
}

std::optional<TimeSpanValues> TimeSpanEditRules::step(TimeSpanField field, TimeSpanSection section, bool up,
                                                      const TimeSpanValues& current, const TimeSpanEditSettings& s)
{
    if (field == TimeSpanField::Day)
        return std::nullopt;
    TimeSpanValues v = current;
    // A reference into the copy, so the switch below changes the right member and settle sees the
    // result.
    Date& value = field == TimeSpanField::Start ? v.start : v.end;
    switch (section) {
    case TimeSpanSection::Minute:
        value = value.addingTimeInterval(up ? 60 : -60);
        break;
    case TimeSpanSection::Hour:
        value = value.addingTimeInterval(up ? 3600 : -3600);
        break;
    case TimeSpanSection::AmPm: {
        const int hour = calendarOf(s).components(value).hour;
        // 09:00 goes to 21:00 and 21:00 back to 09:00, so repeated steps toggle between the two
        // halves of the day.
        const Date moved = value.addingTimeInterval(hour < 12 ? 43200 : -43200);
        // With a start of 10:00, an end of 14:00 would become 02:00 and is refused. A start that
        // passes the end is not refused but corrected by settle.
        if (field == TimeSpanField::End && after(v.start, moved))
            return std::nullopt;
        value = moved;
        break;
    }
    }
    return settle(field, v, s);
}

bool TimeSpanEditRules::timesChanged(Date start, Date end, bool running, Date storedStart, Date storedEnd)
{
    // Seconds are dropped on both sides, so 10:15:20 and 10:15:50 count as equal.
    auto minute = [](Date d) { return setSecondsToZero(d).timeIntervalSinceReferenceDate(); };
    const bool sameStart = minute(start) == minute(storedStart);
    const bool sameEnd = running || minute(end) == minute(storedEnd);
    return !(sameStart && sameEnd);
}

TimeSpanValues TimeSpanEditRules::commitDay(Date newDay, const TimeSpanValues& pickers, Date storedStart,
                                            Date storedEnd, const TimeSpanEditSettings& s)
{
    const Calendar calendar = calendarOf(s);
    TimeSpanValues v;
    const Date start = dateWithYearMonthDayOfNSDate(pickers.start, newDay, calendar);
    if (!s.running) {
        Date end = dateWithYearMonthDayOfNSDate(pickers.end, newDay, calendar);
        // A stored 23:00 to 01:00 moved to the 5th first gets its end at 01:00 on the 5th; the
        // added day makes it the 6th.
        if (!isSameDayAsIgnoringHVNewDay(storedStart, storedEnd, calendar.timeZone()))
            end = addNumberOfDaysDate(end, 1, calendar);
        v.start = start;
        v.end = end;
        v.duration = shown(end.timeIntervalSinceDate(start), s);
    } else {
        // The day difference is applied to the stored start, so a running timing keeps its stored
        // time of day rather than the picker's.
        const qint64 days = daysWithinEraFromDate(storedStart, start, calendar);
        const Date moved = addNumberOfDaysDate(storedStart, days, calendar);
        // The comparison is strict: a moved start equal to now also leaves the stored start in
        // place.
        v.start = after(s.now, moved) ? moved : storedStart;
        v.end = storedEnd;
        v.duration = s.now.timeIntervalSinceDate(v.start);
    }
    v.day = v.start;
    return v;
}
