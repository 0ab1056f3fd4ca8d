// Day numbers, the new-day hour, period starts, date tests, duration texts and date
// texts: the date arithmetic that every total of the system rests on.
//
// "Now" always comes from Clock::shared(). Operations on the working calendar take it as
// their last parameter, defaulting to HVCalendar::hvCalendar(); operations that need a
// particular zone take it (or its stored name or fixed offset) per call.
//
// The new-day hour h enters in three ways:
//  (a) hour test: an hour of the day below h belongs to the previous calendar day; days
//      begin and end at h:00:00 (today, day boundaries, same-day tests, special date texts);
//  (b) shift: the moment is moved back by h hours before its week, month or year is taken;
//  (c) timing rule: a timing's moment is compared, by its seconds past midnight in the
//      timing's own stored zone, with the timing's stored new-day offset in seconds.
#pragma once

#include "util/dates/Calendar.h"
#include "util/dates/HVCalendar.h"
#include "util/dates/HVDate.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace DateAdditions {

// ---- The span of dates taken from outside ------------------------------------------------

// Dates from 1970-01-01 to 2200-01-01 00:00 UTC (both included), in seconds since 1970:
// scripts are refused any other date, and a walk over the days of a timing never leaves
// this span, whatever dates the timing holds.
inline constexpr double kEarliestTakenSecondsSince1970 = 0.0;
inline constexpr double kLatestTakenSecondsSince1970 = 7258118400.0;
// False for NaN and the infinities too.
bool isWithinTakenSpan(double secondsSince1970);
Date clampedToTakenSpan(Date date);

// ---- Conversions -------------------------------------------------------------------------

// The day number of a moment: (t + o) / 86400 truncated toward zero, t the seconds since
// 1970 truncated toward zero, o the zone's offset then. A missing date gives 0.
HVDate hvDate(std::optional<Date> date, const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateInTimeZone(std::optional<Date> date, const QTimeZone& zone);
// The day of a timing's moment (rule c): the previous day while the seconds past midnight
// in the zone are below `newDayOffsetInSeconds` (at most it, with `preferPrevious`).
HVDate hvDateWithTimeZoneName(std::optional<Date> date, const QString& timeZoneName,
                              qint32 newDayOffsetInSeconds, bool preferPrevious);
HVDate hvDateWithTimeZoneOffset(std::optional<Date> date, qint32 timeZoneOffset,
                                qint32 newDayOffsetInSeconds, bool preferPrevious);

qint32 hvDateFromHVYearMonthDay(HVYearMonthDay yearMonthDay);
HVYearMonthDay hvYearMonthDayFromHVDate(qint32 day);
// 12:00 of day d, found even when the zone's offset then differs from today's.
Date noonOfDayFromHVDate(HVDate day, const Calendar& calendar = HVCalendar::hvCalendar());
Date noonOfDayFromHVYearMonthDay(HVYearMonthDay yearMonthDay,
                                 const Calendar& calendar = HVCalendar::hvCalendar());
Date noonFromHVYearMonthDay_usingTimezoneOffset(HVYearMonthDay yearMonthDay, qint32 timezoneOffset);
Date noonFromHVYearMonthDay_usingTimezoneName(HVYearMonthDay yearMonthDay, const QString& timezoneName);
// Noon of the date plus n calendar days, read back as a year-month-day.
HVYearMonthDay addNumberOfDays_toHVYearMonthDay(qint64 days, HVYearMonthDay yearMonthDay,
                                                const Calendar& calendar = HVCalendar::hvCalendar());

// ---- Today and day boundaries ---------------------------------------------------------------

HVDate hvDateTodayWithHourCutoff(qint64 hourCutoff, const Calendar& calendar = HVCalendar::hvCalendar());
// Start and end (h:00:00) of x's day by rule (a).
Date beginningOfDayWithHourCutoff(Date date, qint64 hourCutoff,
                                  const Calendar& calendar = HVCalendar::hvCalendar());
Date endOfDayWithHourCutoff(Date date, qint64 hourCutoff,
                            const Calendar& calendar = HVCalendar::hvCalendar());
Date beginningOfDayWithHourCutoff_andTimeZoneName(Date date, qint64 hourCutoff, const QString& timeZoneName);
Date endOfDayWithHourCutoff_andTimeZoneName(Date date, qint64 hourCutoff, const QString& timeZoneName);
// The span of day d for a timing's zone and new-day offset (the inverse of rule c):
// that calendar day's midnight plus the offset, and the next day's.
Date beginningOfDayForHVDate(HVDate day, const QString& timezoneName, qint32 newDayOffset);
Date endOfDayForHVDate(HVDate day, const QString& timezoneName, qint32 newDayOffset);
Date beginningOfDayIgnoringHVNewDay(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date endOfDayIgnoringHVNewDay(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date beginningOfDayIgnoringHVNewDayUsingTimezoneOffset(Date date, qint32 timezoneOffset);
Date endOfDayIgnoringHVNewDayUsingTimezoneOffset(Date date, qint32 timezoneOffset);
int getHourComponentUsingCalendar(Date date, const Calendar& calendar);
int getHourComponentInTimeZone(Date date, const QTimeZone& zone);

// ---- Period starts with the new-day hour (rule b) -------------------------------------------

Date beginningOfWeekWithHourCutoff(Date date, qint64 hourCutoff,
                                   const Calendar& calendar = HVCalendar::hvCalendar());
Date beginningOfMonthWithHourCutoff(Date date, qint64 hourCutoff,
                                    const Calendar& calendar = HVCalendar::hvCalendar());
Date beginningOfYearWithHourCutoff(Date date, qint64 hourCutoff,
                                   const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateFirstDayOfCurrentWeekWithHourCutoff(qint64 hourCutoff,
                                                 const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateFirstDayOfCurrentMonthWithHourCutoff(qint64 hourCutoff,
                                                  const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateFirstDayOfCurrentYearWithHourCutoff(qint64 hourCutoff,
                                                 const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateLastDayOfCurrentYearWithHourCutoff(qint64 hourCutoff,
                                                const Calendar& calendar = HVCalendar::hvCalendar());
quint64 numberOfDaysInCurrentMonthWithHourCutoff(qint64 hourCutoff,
                                                 const Calendar& calendar = HVCalendar::hvCalendar());

// ---- Periods of a day number -----------------------------------------------------------------

HVDate hvDateFirstDayOfWeekWithHVDate(HVDate day, const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateFirstDayOfMonthWithHVDate(HVDate day, const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateFirstDayOfYearWithHVDate(HVDate day, const Calendar& calendar = HVCalendar::hvCalendar());
HVDate hvDateLastDayOfYearWithHVDate(HVDate day, const Calendar& calendar = HVCalendar::hvCalendar());
quint64 numberOfDaysInMonthWithHVDate(HVDate day, const Calendar& calendar = HVCalendar::hvCalendar());

// ---- Calendar moves ------------------------------------------------------------------------------

Date cc_dateByMovingToBeginningOfYear(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date cc_dateByMovingToBeginningOfTheFollowingYear(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date cc_dateByMovingToBeginningOfThePreviousYear(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date cc_dateByMovingToFirstDayOfTheMonth(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date cc_dateByMovingToFirstDayOfThePreviousMonth(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date cc_dateByMovingToFirstDayOfTheFollowingMonth(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date dateByMovingToFirstDayOfTheNthMonthAfter(Date date, qint64 months,
                                              const Calendar& calendar = HVCalendar::hvCalendar());
Date cc_dateByMovingToFirstDayOfTheWeek(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date dateByMovingToNextFullHour(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
// Year, month and day (and the other fields) of the date.
DateComponents cc_componentsForMonthDayAndYear(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
DateComponents componentsForMonthDayAndYearInTimeZone(Date date, const QTimeZone& zone);
// The week of year.
qint64 componentsForWeek(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
// Position of the date's day in its week: 1 for the calendar's first weekday ... 7.
quint64 cc_weekday(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
// 1 Sunday ... 7 Saturday, whatever the first weekday.
quint64 cc_weekdayIndependent(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
quint64 cc_numberOfDaysInMonth(Date date, const Calendar& calendar = HVCalendar::hvCalendar());

// ---- Time of day and day arithmetic ---------------------------------------------------------

Date setMinutesSecondsToZero(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date setSecondsToZero(Date date);
Date setMillisecondsToZero(Date date);
// The midnight that begins the date's day plus 43200 seconds (not 12:00 on a day whose
// offset changes before noon).
Date setToMiddleOfDay(Date date, const Calendar& calendar = HVCalendar::hvCalendar());
Date setToHourOfCurrentDayIgnoringHVNewDay(Date date, qint64 hour,
                                           const Calendar& calendar = HVCalendar::hvCalendar());
// Year, month and day of the date in `calendar`, at hour:00:00 in the fixed-offset zone.
Date setToHourOfCurrentDayIgnoringHVNewDay_usingTimeZoneOffset(Date date, qint64 hour, qint64 timeZoneOffset,
                                                               const Calendar& calendar = HVCalendar::hvCalendar());
Date addNumberOfDays(Date date, qint64 days, const Calendar& calendar = HVCalendar::hvCalendar());
Date addNumberOfDaysDate(Date date, qint64 days, const Calendar& calendar);
Date addNumberOfHours(Date date, qint64 hours);
// The date's hour, minute and second on the day of `other`.
Date dateWithYearMonthDayOfNSDate(Date date, Date other, const Calendar& calendar = HVCalendar::hvCalendar());
Date dateWithYearMonthDayOfHVYearMonthDay(Date date, HVYearMonthDay yearMonthDay, const Calendar& calendar);
// The same with the day field raised by `days` (carried into the following months).
Date dateWithYearMonthDayOfHVYearMonthDay(Date date, HVYearMonthDay yearMonthDay, qint32 days,
                                          const Calendar& calendar);
// Calendar days from the first date's day to the second's; 0 when either is missing.
qint64 daysWithinEraFromDate(std::optional<Date> from, std::optional<Date> to, const Calendar& calendar);

// ---- Date tests ----------------------------------------------------------------------------------

bool isBetweenDate(Date date, Date first, Date second);
// The whole days (from 0) from `first` to the date when it lies between the two, else -1.
qint64 isOnDayXBetweenDate(Date date, Date first, Date second);
bool isSameDayAsIgnoringHVNewDay(Date date, Date other, const QTimeZone& zone);
bool isSameDayAs_withHourCutoff(Date date, Date other, qint64 hourCutoff,
                                const Calendar& calendar = HVCalendar::hvCalendar());
// The same with a timing's day: its new-day offset (seconds) and its stored zone name.
bool isSameDayAs_forTiming(Date date, Date other, qint64 timingNewDayOffset, const QString& timingTimeZoneName);
bool isOnAnEarlierDayAs(Date date, Date other, qint64 hourCutoff,
                        const Calendar& calendar = HVCalendar::hvCalendar());
bool isInAnEarlierWeekAs(Date date, Date other, qint64 hourCutoff,
                         const Calendar& calendar = HVCalendar::hvCalendar());
bool isInAnEarlierMonthAs(Date date, Date other, qint64 hourCutoff,
                          const Calendar& calendar = HVCalendar::hvCalendar());
bool isInAnEarlierYearAs(Date date, Date other, qint64 hourCutoff,
                         const Calendar& calendar = HVCalendar::hvCalendar());
bool isSameMonthAs(Date date, Date other, const Calendar& calendar = HVCalendar::hvCalendar());
bool isSameYearAs(Date date, Date other, const Calendar& calendar = HVCalendar::hvCalendar());
// 0 other year, 1 same year but another month, 2 same month but another day, 3 same day.
qint32 isSameXAs(Date date, Date other, const Calendar& calendar = HVCalendar::hvCalendar());

// ---- Duration texts (x in seconds) -------------------------------------------------------------

QString getStringOfDuration_hms(double seconds);
QString getStringOfDuration_hoursMinutesSeconds(double seconds);
QString getStringOfDuration_hhmmss(double seconds);
QString getStringOfDuration_hm_roundNearest(double seconds);
QString getStringOfDuration_hoursMinutes_roundNearest(double seconds);
QString getStringOfDuration_hhmm_roundNearest(double seconds);
QString getStringOfDuration_hmm_roundNearest(double seconds);
QString getStringOfDuration_hm_roundDown(double seconds);
QString getStringOfDuration_hoursMinutes_roundDown(double seconds);
QString getStringOfDuration_hhmm_roundDown(double seconds);
QString getStringOfDuration_hmm_roundDown(double seconds);
QString getStringOfDuration_decimalHours(double seconds, const QLocale& locale = QLocale());
QString getStringOfDuration_hm_ms(double seconds);
QString getStringOfDuration_hm_m_trunc0(double seconds);
quint64 getMinutesOfDuration_roundNearest(double seconds);
quint64 getMinutesOfDuration_roundDown(double seconds);
double getHoursOfDuration_decimalHours(double seconds);

// ---- Date and time texts ---------------------------------------------------------------------------

// "HH:mm" in the working calendar's zone and the user's locale.
QString getTimeStringHoursAndMinutesInCurrentLocaleAndTimezone(Date date,
                                                               const Calendar& calendar = HVCalendar::hvCalendar(),
                                                               const QLocale& locale = QLocale());
QString getTimeStringHoursAndMinutesInTimeZone(Date date, const QTimeZone& zone, const QLocale& locale = QLocale());
QString getTimeStringHoursAndMinutesAndSecondsInTimeZone(Date date, const QTimeZone& zone,
                                                         const QLocale& locale = QLocale());
// The full date of v (relative words such as "Today" where they apply).
QString getFullDateStringOfHVYearMonthDay(HVYearMonthDay yearMonthDay,
                                          const Calendar& calendar = HVCalendar::hvCalendar(),
                                          const QLocale& locale = QLocale());
// Day texts with relative words near today (only from the new-day hour on) and without
// the year where the present year goes without saying.
QString getSpecialDateStringOfHVDate(qint32 day, qint64 hourCutoff,
                                     const Calendar& calendar = HVCalendar::hvCalendar(),
                                     const QLocale& locale = QLocale());
QString getSpecialMediumDateStringOfHVDate(qint32 day, qint64 hourCutoff,
                                           const Calendar& calendar = HVCalendar::hvCalendar(),
                                           const QLocale& locale = QLocale());
QString getSpecialShortDateStringOfHVDate(qint32 day, qint64 hourCutoff,
                                          const Calendar& calendar = HVCalendar::hvCalendar(),
                                          const QLocale& locale = QLocale());
// AM and PM markers of date-time texts, normalised before the CSV import parses them.
QString convertDateTimeStringToAMPMFormatSetInSystemPrefs(const QString& text, const QLocale& locale = QLocale());
QString convertDateTimeStringToCapitalLetterAMPMFormet(const QString& text);
// Whether the user's clock shows 24 hours (no AM/PM symbol in the short time).
bool timeIs24HourFormat(const QLocale& locale = QLocale(), const Calendar& calendar = HVCalendar::hvCalendar());

} // namespace DateAdditions
