// Week, month and year starts, calendar moves and date tests.
#include "util/dates/DateAdditions.h"

#include "platform/Clock.h"

#include <cmath>

namespace {

// Moves a moment back by the cutoff so that the hours before it count to the previous day. With a
// cutoff of 4, 02:00 on 1 March becomes 22:00 on the last day of February.
Date shiftedBack(Date date, qint64 hourCutoff)
{
    return date.addingTimeInterval(-double(hourCutoff) * 3600.0);
}

// "Now" for the current-period operations: moved back by the hour when it is positive.
Date shiftedNow(qint64 hourCutoff)
{
    const Date now = Clock::shared().now();
    return hourCutoff > 0 ? shiftedBack(now, hourCutoff) : now;
}

HVDate lastDayOfYear(Date moment, const Calendar& calendar)
{
    const DateComponents c = calendar.components(moment);
    // Stepping back one day from 1 January of the next year gives the last day without any leap
    // year arithmetic.
    return DateAdditions::hvDate(calendar.dateFromComponents(c.year + 1, 1, 1), calendar) - 1;
}

} // namespace

namespace DateAdditions {

// Works in three steps: shift back by the cutoff, move to the first day of that week, then build
// the date with the cutoff as its hour. The shift decides which week a moment before the cutoff
// belongs to, and the hour puts the result back on the real clock.
Date beginningOfWeekWithHourCutoff(Date date, qint64 hourCutoff, const Calendar& calendar)
{
    const Date shifted = shiftedBack(date, hourCutoff);
    const int first = calendar.firstWeekday();
    const int weekday = calendar.components(shifted).weekday;
    // The move is never forward. With first weekday 2, weekday 4 gives -2, while weekday 1 lies
    // before it and gives 2 - 8 = -6, the start of the week already running.
    const qint64 move = first > weekday ? first - (weekday + 7) : first - weekday;
    const DateComponents c = calendar.components(calendar.dateByAddingDays(shifted, move));
    return calendar.dateFromComponents(c.year, c.month, c.day, hourCutoff, 0, 0);
}

// With a cutoff of 4, 02:00 on 1 March still belongs to February, so the result is 1 February at
// 04:00.
Date beginningOfMonthWithHourCutoff(Date date, qint64 hourCutoff, const Calendar& calendar)
{
    const DateComponents c = calendar.components(shiftedBack(date, hourCutoff));
    return calendar.dateFromComponents(c.year, c.month, 1, hourCutoff, 0, 0);
}

// The year is read after the shift: with a cutoff of 4, 03:00 on 1 January gives 04:00 on 1
// January of the year before.
Date beginningOfYearWithHourCutoff(Date date, qint64 hourCutoff, const Calendar& calendar)
{
    const DateComponents c = calendar.components(shiftedBack(date, hourCutoff));
    return calendar.dateFromComponents(c.year, 1, 1, hourCutoff, 0, 0);
}

// The cutoff only decides which day counts as now. The result is a day number, so no hour is added
// back as in beginningOfWeekWithHourCutoff.
HVDate hvDateFirstDayOfCurrentWeekWithHourCutoff(qint64 hourCutoff, const Calendar& calendar)
{
    return hvDate(calendar.startOfWeek(shiftedNow(hourCutoff)), calendar);
}

HVDate hvDateFirstDayOfCurrentMonthWithHourCutoff(qint64 hourCutoff, const Calendar& calendar)
{
    return hvDate(calendar.startOfMonth(shiftedNow(hourCutoff)), calendar);
}

HVDate hvDateFirstDayOfCurrentYearWithHourCutoff(qint64 hourCutoff, const Calendar& calendar)
{
    return hvDate(calendar.startOfYear(shiftedNow(hourCutoff)), calendar);
}

HVDate hvDateLastDayOfCurrentYearWithHourCutoff(qint64 hourCutoff, const Calendar& calendar)
{
    return lastDayOfYear(shiftedNow(hourCutoff), calendar);
}

// On the first of a month, before a positive cutoff, this still counts the days of the previous
// month.
quint64 numberOfDaysInCurrentMonthWithHourCutoff(qint64 hourCutoff, const Calendar& calendar)
{
    const DateComponents c = calendar.components(shiftedNow(hourCutoff));
    return quint64(Calendar::daysInMonth(c.year, c.month));
}

// Noon stands for the day in the HVDate conversions of this group, since it lies far from both
// midnights and so from the neighbouring days.
HVDate hvDateFirstDayOfWeekWithHVDate(HVDate day, const Calendar& calendar)
{
    return hvDate(calendar.startOfWeek(noonOfDayFromHVDate(day, calendar)), calendar);
}

HVDate hvDateFirstDayOfMonthWithHVDate(HVDate day, const Calendar& calendar)
{
    return hvDate(calendar.startOfMonth(noonOfDayFromHVDate(day, calendar)), calendar);
}

HVDate hvDateFirstDayOfYearWithHVDate(HVDate day, const Calendar& calendar)
{
    return hvDate(calendar.startOfYear(noonOfDayFromHVDate(day, calendar)), calendar);
}

HVDate hvDateLastDayOfYearWithHVDate(HVDate day, const Calendar& calendar)
{
    return lastDayOfYear(noonOfDayFromHVDate(day, calendar), calendar);
}

quint64 numberOfDaysInMonthWithHVDate(HVDate day, const Calendar& calendar)
{
    const DateComponents c = calendar.components(noonOfDayFromHVDate(day, calendar));
    return quint64(Calendar::daysInMonth(c.year, c.month));
}

Date cc_dateByMovingToBeginningOfYear(Date date, const Calendar& calendar)
{
    return calendar.startOfYear(date);
}

// Only the year is taken from the date, so every moment of 2024 leads to 1 January 2025.
Date cc_dateByMovingToBeginningOfTheFollowingYear(Date date, const Calendar& calendar)
{
    return calendar.dateFromComponents(calendar.components(date).year + 1, 1, 1);
}

Date cc_dateByMovingToBeginningOfThePreviousYear(Date date, const Calendar& calendar)
{
    return calendar.dateFromComponents(calendar.components(date).year - 1, 1, 1);
}

Date cc_dateByMovingToFirstDayOfTheMonth(Date date, const Calendar& calendar)
{
    return calendar.startOfMonth(date);
}

// The day of the month reached by the month move does not matter, because startOfMonth drops it.
// Only the month has to be right.
Date cc_dateByMovingToFirstDayOfThePreviousMonth(Date date, const Calendar& calendar)
{
    return calendar.startOfMonth(calendar.dateByAddingMonths(date, -1));
}

Date cc_dateByMovingToFirstDayOfTheFollowingMonth(Date date, const Calendar& calendar)
{
    return calendar.startOfMonth(calendar.dateByAddingMonths(date, 1));
}

Date dateByMovingToFirstDayOfTheNthMonthAfter(Date date, qint64 months, const Calendar& calendar)
{
    return calendar.startOfMonth(calendar.dateByAddingMonths(date, months));
}

Date cc_dateByMovingToFirstDayOfTheWeek(Date date, const Calendar& calendar)
{
    return calendar.startOfWeek(date);
}

// A date already on a full hour still moves on: 10:00 gives 11:00. In the last hour of a day the
// hour passed is 24, which dateFromComponents has to carry into the next day.
Date dateByMovingToNextFullHour(Date date, const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    return calendar.dateFromComponents(c.year, c.month, c.day, c.hour + 1, 0, 0);
}

// Hands back the complete components, time of day included, not just month, day and year.
DateComponents cc_componentsForMonthDayAndYear(Date date, const Calendar& calendar)
{
    return calendar.components(date);
}

DateComponents componentsForMonthDayAndYearInTimeZone(Date date, const QTimeZone& zone)
{
    return Calendar(zone).components(date);
}

qint64 componentsForWeek(Date date, const Calendar& calendar)
{
    return calendar.weekOfYear(date);
}

// Position within the user's week, from 1 to 7. With first weekday 2, weekday 2 gives 1 and
// weekday 1 gives (1 - 2 + 7) % 7 + 1 = 7. Adding 7 keeps the remainder from going negative.
quint64 cc_weekday(Date date, const Calendar& calendar)
{
    return quint64((calendar.components(date).weekday - calendar.firstWeekday() + 7) % 7 + 1);
}

// Returns the calendar's own weekday number, whatever day the week starts on.
quint64 cc_weekdayIndependent(Date date, const Calendar& calendar)
{
    return quint64(calendar.components(date).weekday);
}

quint64 cc_numberOfDaysInMonth(Date date, const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    return quint64(std::min(Calendar::daysInMonth(c.year, c.month), 31));
}

// Goes through the calendar because full hours depend on the zone: with an offset of five and a
// half hours they do not fall on multiples of 3600 seconds.
Date setMinutesSecondsToZero(Date date, const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    return calendar.dateFromComponents(c.year, c.month, c.day, c.hour, 0, 0);
}

// Uses floor rather than truncation so that times before the reference date also move back: -30
// seconds become -60, not 0.
Date setSecondsToZero(Date date)
{
    return Date(std::floor(date.timeIntervalSinceReferenceDate() / 60.0) * 60.0);
}

Date setMillisecondsToZero(Date date)
{
    return Date(std::floor(date.timeIntervalSinceReferenceDate()));
}

// Adds twelve elapsed hours to the start of the day rather than asking for the clock hour 12.
Date setToMiddleOfDay(Date date, const Calendar& calendar)
{
    return calendar.startOfDay(date).addingTimeInterval(43200.0);
}

Date setToHourOfCurrentDayIgnoringHVNewDay(Date date, qint64 hour, const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    return calendar.dateFromComponents(c.year, c.month, c.day, hour, 0, 0);
}

// Two clocks are involved: the day is read in the given calendar, but the hour is set on the clock
// of the fixed offset. A date on 5 May in the calendar with hour 8 gives 08:00 on 5 May at that
// offset.
Date setToHourOfCurrentDayIgnoringHVNewDay_usingTimeZoneOffset(Date date, qint64 hour, qint64 timeZoneOffset,
                                                               const Calendar& calendar)
{
    const DateComponents c = calendar.components(date);
    return Calendar::withFixedOffset(timeZoneOffset).dateFromComponents(c.year, c.month, c.day, hour, 0, 0);
}

Date addNumberOfDays(Date date, qint64 days, const Calendar& calendar)
{
    return calendar.dateByAddingDays(date, days);
}

Date addNumberOfDaysDate(Date date, qint64 days, const Calendar& calendar)
{
    return calendar.dateByAddingDays(date, days);
}

// Adds elapsed hours of 3600 seconds, so across a clock change the displayed hour moves by a
// different amount.
Date addNumberOfHours(Date date, qint64 hours)
{
    return date.addingTimeInterval(double(hours) * 3600.0);
}

// The time of day comes from the first date and the day from the second. The fraction is passed
// along too, so no part of a second is lost.
Date dateWithYearMonthDayOfNSDate(Date date, Date other, const Calendar& calendar)
{
    const DateComponents time = calendar.components(date);
    const DateComponents day = calendar.components(other);
    return calendar.dateFromComponents(day.year, day.month, day.day, time.hour, time.minute, time.second,
                                       time.fraction);
}

Date dateWithYearMonthDayOfHVYearMonthDay(Date date, HVYearMonthDay yearMonthDay, const Calendar& calendar)
{
    return dateWithYearMonthDayOfHVYearMonthDay(date, yearMonthDay, 0, calendar);
}

Date dateWithYearMonthDayOfHVYearMonthDay(Date date, HVYearMonthDay yearMonthDay, qint32 days,
                                          const Calendar& calendar)
{
    const DateComponents time = calendar.components(date);
    const auto f = YearMonthDayFields::split(yearMonthDay);
    // The day may run past the month: day 31 plus 1 passes 32 and relies on dateFromComponents to
    // carry it over. Widening before the addition keeps the sum from overflowing 32 bits.
    return calendar.dateFromComponents(f.year, f.month, qint64(f.day) + days, time.hour, time.minute,
                                       time.second, time.fraction);
}

// Counts calendar days, not spans of 24 hours: from 23:50 to 00:10 the next day is 1. The result
// is negative when the second date lies on an earlier day, and 0 when either date is absent.
qint64 daysWithinEraFromDate(std::optional<Date> from, std::optional<Date> to, const Calendar& calendar)
{
    if (!from || !to)
        return 0;
    return calendar.dayOrdinal(*to) - calendar.dayOrdinal(*from);
}

// Both ends belong to the range. If the first date is later than the second, no date lies between
// them.
bool isBetweenDate(Date date, Date first, Date second)
{
    return !(date < first) && !(date > second);
}

// Index of the 86400-second block counted from the first date, starting at 0: 90000 seconds after
// it gives 1. Outside the range the result is -1, so callers must test for that before using it as
// an index.
qint64 isOnDayXBetweenDate(Date date, Date first, Date second)
{
    if (!isBetweenDate(date, first, second))
        return -1;
    const double seconds = std::trunc(date.timeIntervalSinceDate(first));
    return qint64(seconds) / 86400;
}

bool isSameDayAsIgnoringHVNewDay(Date date, Date other, const QTimeZone& zone)
{
    const Calendar calendar(zone);
    const DateComponents a = calendar.components(date);
    const DateComponents b = calendar.components(other);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The day is a window built around the first date, and the second is tested against it, so neither
// date has to be shifted.
bool isSameDayAs_withHourCutoff(Date date, Date other, qint64 hourCutoff, const Calendar& calendar)
{
    return isBetweenDate(other, beginningOfDayWithHourCutoff(date, hourCutoff, calendar),
                         endOfDayWithHourCutoff(date, hourCutoff, calendar));
}

bool isSameDayAs_forTiming(Date date, Date other, qint64 timingNewDayOffset, const QString& timingTimeZoneName)
{
    // The offset is in seconds and the division drops part hours: 16200 gives 4.
    const qint64 hourCutoff = timingNewDayOffset / 3600;
    return isBetweenDate(other, beginningOfDayWithHourCutoff_andTimeZoneName(date, hourCutoff, timingTimeZoneName),
                         endOfDayWithHourCutoff_andTimeZoneName(date, hourCutoff, timingTimeZoneName));
}

// The date is compared unshifted because the start of the other's day already carries the cutoff
// hour. A date exactly on that start is not earlier. The week, month and year tests below work in
// the same way.
bool isOnAnEarlierDayAs(Date date, Date other, qint64 hourCutoff, const Calendar& calendar)
{
    return date < beginningOfDayWithHourCutoff(other, hourCutoff, calendar);
}

bool isInAnEarlierWeekAs(Date date, Date other, qint64 hourCutoff, const Calendar& calendar)
{
    return date < beginningOfWeekWithHourCutoff(other, hourCutoff, calendar);
}

bool isInAnEarlierMonthAs(Date date, Date other, qint64 hourCutoff, const Calendar& calendar)
{
    return date < beginningOfMonthWithHourCutoff(other, hourCutoff, calendar);
}

bool isInAnEarlierYearAs(Date date, Date other, qint64 hourCutoff, const Calendar& calendar)
{
    return date < beginningOfYearWithHourCutoff(other, hourCutoff, calendar);
}

// The year has to match as well, otherwise March of two different years would count as the same
// month.
bool isSameMonthAs(Date date, Date other, const Calendar& calendar)
{
    const DateComponents a = calendar.components(date);
    const DateComponents b = calendar.components(other);
    return a.year == b.year && a.month == b.month;
}

bool isSameYearAs(Date date, Date other, const Calendar& calendar)
{
    return calendar.components(date).year == calendar.components(other).year;
}

// Tells how far two dates agree: 0 for different years, 1 for the same year, 2 for the same month,
// 3 for the same day. The tests must run from year to day, since equal months or days mean nothing
// while a larger unit differs.
qint32 isSameXAs(Date date, Date other, const Calendar& calendar)
{
    const DateComponents a = calendar.components(date);
    const DateComponents b = calendar.components(other);
    if (a.year != b.year)
        return 0;
    if (a.month != b.month)
        return 1;
    if (a.day != b.day)
        return 2;
    return 3;
}

} // namespace DateAdditions
