// Day numbers, conversions, today and day boundaries.
#include "util/dates/DateAdditions.h"

#include "platform/Clock.h"

#include <QHash>

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 kDay = 86400;

// Seconds since 1970 truncated toward zero (non-finite moments count as 0).
qint64 truncatedSeconds(Date date)
{
    const double s = date.timeIntervalSince1970();
    if (!std::isfinite(s))
        return 0;
    return qint64(std::trunc(std::clamp(s, -1.0e15, 1.0e15)));
}

Date fromSeconds1970(qint64 seconds)
{
    return Date::fromTimeIntervalSince1970(double(seconds));
}

// Rule (c) for a calendar in the timing's zone.
HVDate timingDay(Date date, const Calendar& zone, qint32 newDayOffset, bool preferPrevious)
{
    const qint64 t = truncatedSeconds(date);
    const qint64 o = zone.offsetAtSecondsSince1970(t);
    const HVDate base = (t + o) / kDay;
    if (newDayOffset != 0) {
        const DateComponents c = zone.components(date);
        const qint64 secondOfDay = c.hour * 3600 + c.minute * 60 + c.second;
        const bool previous = preferPrevious ? secondOfDay <= newDayOffset : secondOfDay < newDayOffset;
        return previous ? base - 1 : base;
    }
    if (!preferPrevious)
        return base;
    // A moment at midnight (or less than a second after it) still ends the previous day.
    return HVDate(std::trunc((double(o) + (double(t) - 0.1)) / 86400.0));
}

// Local noon of day d in the calendar: guessed with today's offset, corrected with the
// offset at the guess, so a day whose offset differs from today's still finds its noon.
Date noonGuessWithOffsetNow(HVDate day, const Calendar& calendar, qint64 secondsIntoDay, qint64 offsetNow)
{
    const qint64 firstGuess = day * kDay + secondsIntoDay - offsetNow;
    const qint64 o2 = calendar.offsetAtSecondsSince1970(firstGuess);
    return fromSeconds1970(day * kDay + secondsIntoDay - o2);
}

Date noonGuess(HVDate day, const Calendar& calendar, qint64 secondsIntoDay)
{
    const qint64 now = truncatedSeconds(Clock::shared().now());
    return noonGuessWithOffsetNow(day, calendar, secondsIntoDay, calendar.offsetAtSecondsSince1970(now));
}

// The calendar of a stored zone name. Every timing names its zone and asks for its days
// (each set's duration, each assignment of sets), and the zone behind a name is fixed for
// the process (timeZoneWithName): each thread keeps the calendars of the last few names it
// asked for, so a pass over timings of one zone finds it without the name's trimming, the
// process-wide table's lock and a new calendar per question. The calendar is handed out by
// value (it shares its zone), so nothing the caller holds changes when a slot is reused.
Calendar calendarOfZoneNamed(const QString& name)
{
    struct Kept
    {
        QString name;
        Calendar calendar;
    };
    constexpr std::size_t kKept = 4;
    thread_local std::array<std::optional<Kept>, kKept> kept;
    thread_local std::size_t nextSlot = 0;
    for (const std::optional<Kept>& entry : kept)
        if (entry && entry->name == name)
            return entry->calendar;
    std::optional<Kept>& slot = kept[nextSlot];
    nextSlot = (nextSlot + 1) % kKept;
    slot.emplace(Kept{name, Calendar(Calendar::timeZoneWithName(name))});
    return slot->calendar;
}

// The day boundaries of timings are asked for again and again (every set's duration reads
// its timings' spans of its day, every new timing the spans of its days), and each answer
// costs several look-ups in the zone database. An answer depends on the zone name, the
// day, the new-day offset, the second into the day guessed at and the zone's offset at
// the current second (noonGuess's first guess), so each thread keeps its answers under
// exactly those; the zones themselves are fixed for the process (timeZoneWithName).
struct DayStartKey
{
    QString zone;
    HVDate day;
    qint32 newDayOffset;
    qint64 secondsIntoDay;
    qint64 offsetNow;
    bool operator==(const DayStartKey&) const = default;
};

size_t qHash(const DayStartKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.zone, k.day, k.newDayOffset, k.secondsIntoDay, k.offsetNow);
}

struct DayStartAnswers
{
    // The zone's offset at the current second, kept for that second.
    QString zone;
    qint64 second = 0;
    qint64 offsetNow = 0;
    bool haveOffsetNow = false;
    QHash<DayStartKey, Date> answers;
};

Date dayStartPlusOffset(HVDate day, const QString& timezoneName, qint32 newDayOffset, qint64 secondsIntoDay)
{
    thread_local DayStartAnswers kept;
    const qint64 now = truncatedSeconds(Clock::shared().now());
    if (!kept.haveOffsetNow || kept.second != now || kept.zone != timezoneName) {
        const Calendar& calendar = calendarOfZoneNamed(timezoneName);
        kept.zone = timezoneName;
        kept.second = now;
        kept.offsetNow = calendar.offsetAtSecondsSince1970(now);
        kept.haveOffsetNow = true;
    }
    const DayStartKey key{timezoneName, day, newDayOffset, secondsIntoDay, kept.offsetNow};
    if (const auto it = kept.answers.constFind(key); it != kept.answers.cend())
        return *it;
    const Calendar& calendar = calendarOfZoneNamed(timezoneName);
    const DateComponents noon =
        calendar.components(noonGuessWithOffsetNow(day, calendar, secondsIntoDay, key.offsetNow));
    const Date answer = calendar.dateFromComponents(noon.year, noon.month, noon.day, 0, 0, newDayOffset);
    // Bounded: a walk over many years of days starts afresh now and then.
    if (kept.answers.size() >= 16384)
        kept.answers.clear();
    kept.answers.insert(key, answer);
    return answer;
}

Date dayBoundary(Date date, qint64 hourCutoff, const Calendar& calendar, int daysAhead)
{
    const DateComponents c = calendar.components(date);
    const qint64 day = c.day + daysAhead - (c.hour < hourCutoff ? 1 : 0);
    return calendar.dateFromComponents(c.year, c.month, day, hourCutoff, 0, 0);
}

} // namespace

namespace DateAdditions {

bool isWithinTakenSpan(double secondsSince1970)
{
    return secondsSince1970 >= kEarliestTakenSecondsSince1970 && secondsSince1970 <= kLatestTakenSecondsSince1970;
}

Date clampedToTakenSpan(Date date)
{
    const double seconds = date.timeIntervalSince1970();
    if (std::isnan(seconds))
        return Date::fromTimeIntervalSince1970(kEarliestTakenSecondsSince1970);
    return Date::fromTimeIntervalSince1970(
        std::clamp(seconds, kEarliestTakenSecondsSince1970, kLatestTakenSecondsSince1970));
}

HVDate hvDate(std::optional<Date> date, const Calendar& calendar)
{
    if (!date)
        return 0;
    const qint64 t = truncatedSeconds(*date);
    return (t + calendar.offsetAtSecondsSince1970(t)) / kDay;
}

HVDate hvDateInTimeZone(std::optional<Date> date, const QTimeZone& zone)
{
    return hvDate(date, Calendar(zone));
}

HVDate hvDateWithTimeZoneName(std::optional<Date> date, const QString& timeZoneName,
                              qint32 newDayOffsetInSeconds, bool preferPrevious)
{
    if (!date)
        return 0;
    return timingDay(*date, calendarOfZoneNamed(timeZoneName), newDayOffsetInSeconds,
                     preferPrevious);
}

HVDate hvDateWithTimeZoneOffset(std::optional<Date> date, qint32 timeZoneOffset, qint32 newDayOffsetInSeconds,
                                bool preferPrevious)
{
    if (!date)
        return 0;
    return timingDay(*date, Calendar::withFixedOffset(timeZoneOffset), newDayOffsetInSeconds, preferPrevious);
}

qint32 hvDateFromHVYearMonthDay(HVYearMonthDay yearMonthDay)
{
    const auto f = YearMonthDayFields::split(yearMonthDay);
    const Date noon = Calendar().dateFromComponents(f.year, f.month, f.day, 12);
    // Whole days from 1970-01-01 00:00 GMT, counted toward zero.
    return qint32(truncatedSeconds(noon) / kDay);
}

HVYearMonthDay hvYearMonthDayFromHVDate(qint32 day)
{
    qint64 year;
    int month, dayOfMonth;
    Calendar::civilFromDays(day, year, month, dayOfMonth);
    return YearMonthDayFields::join(year, month, dayOfMonth);
}

Date noonOfDayFromHVDate(HVDate day, const Calendar& calendar)
{
    const DateComponents noon = calendar.components(noonGuess(day, calendar, 43200));
    return calendar.dateFromComponents(noon.year, noon.month, noon.day, 12);
}

Date noonOfDayFromHVYearMonthDay(HVYearMonthDay yearMonthDay, const Calendar& calendar)
{
    const auto f = YearMonthDayFields::split(yearMonthDay);
    return calendar.dateFromComponents(f.year, f.month, f.day, 12);
}

Date noonFromHVYearMonthDay_usingTimezoneOffset(HVYearMonthDay yearMonthDay, qint32 timezoneOffset)
{
    return noonOfDayFromHVYearMonthDay(yearMonthDay, Calendar::withFixedOffset(timezoneOffset));
}

Date noonFromHVYearMonthDay_usingTimezoneName(HVYearMonthDay yearMonthDay, const QString& timezoneName)
{
    return noonOfDayFromHVYearMonthDay(yearMonthDay, calendarOfZoneNamed(timezoneName));
}

HVYearMonthDay addNumberOfDays_toHVYearMonthDay(qint64 days, HVYearMonthDay yearMonthDay, const Calendar& calendar)
{
    const Date moved = calendar.dateByAddingDays(noonOfDayFromHVYearMonthDay(yearMonthDay, calendar), days);
    const DateComponents c = calendar.components(moved);
    return YearMonthDayFields::join(c.year, c.month, c.day);
}

HVDate hvDateTodayWithHourCutoff(qint64 hourCutoff, const Calendar& calendar)
{
    const Date now = Clock::shared().now();
    const HVDate today = hvDate(now, calendar);
    if (hourCutoff == 0)
        return today;
    return calendar.components(now).hour < hourCutoff ? today - 1 : today;
}

Date beginningOfDayWithHourCutoff(Date date, qint64 hourCutoff, const Calendar& calendar)
{
    return dayBoundary(date, hourCutoff, calendar, 0);
}

Date endOfDayWithHourCutoff(Date date, qint64 hourCutoff, const Calendar& calendar)
{
    return dayBoundary(date, hourCutoff, calendar, 1);
}

Date beginningOfDayWithHourCutoff_andTimeZoneName(Date date, qint64 hourCutoff, const QString& timeZoneName)
{
    return dayBoundary(date, hourCutoff, calendarOfZoneNamed(timeZoneName), 0);
}

Date endOfDayWithHourCutoff_andTimeZoneName(Date date, qint64 hourCutoff, const QString& timeZoneName)
{
    return dayBoundary(date, hourCutoff, calendarOfZoneNamed(timeZoneName), 1);
}

Date beginningOfDayForHVDate(HVDate day, const QString& timezoneName, qint32 newDayOffset)
{
    return dayStartPlusOffset(day, timezoneName, newDayOffset, 43200);
}

Date endOfDayForHVDate(HVDate day, const QString& timezoneName, qint32 newDayOffset)
{
    return dayStartPlusOffset(day, timezoneName, newDayOffset, 129600);
}

Date beginningOfDayIgnoringHVNewDay(Date date, const Calendar& calendar)
{
    return dayBoundary(date, 0, calendar, 0);
}

Date endOfDayIgnoringHVNewDay(Date date, const Calendar& calendar)
{
    return dayBoundary(date, 0, calendar, 1);
}

Date beginningOfDayIgnoringHVNewDayUsingTimezoneOffset(Date date, qint32 timezoneOffset)
{
    return dayBoundary(date, 0, Calendar::withFixedOffset(timezoneOffset), 0);
}

Date endOfDayIgnoringHVNewDayUsingTimezoneOffset(Date date, qint32 timezoneOffset)
{
    return dayBoundary(date, 0, Calendar::withFixedOffset(timezoneOffset), 1);
}

int getHourComponentUsingCalendar(Date date, const Calendar& calendar)
{
    return calendar.components(date).hour;
}

int getHourComponentInTimeZone(Date date, const QTimeZone& zone)
{
    return Calendar(zone).components(date).hour;
}

} // namespace DateAdditions
