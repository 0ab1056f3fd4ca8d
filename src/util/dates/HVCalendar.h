// The calendars that all date arithmetic runs on, and weekday names.
#pragma once

#include "util/dates/Calendar.h"

#include <QLocale>
#include <QString>

namespace HVCalendar {

// The working calendar: the user's zone, first weekday and week rule, following every
// change of them (the locale compared on each call, the system zone read again at most a
// quarter second after its last read). A test may pin it with ScopedWorkingCalendar.
Calendar hvCalendar();
// A Gregorian calendar in `zone` (the zone is passed per call: there is no shared
// calendar whose zone callers set).
Calendar defaultGregorian(const QTimeZone& zone = QTimeZone::utc());

// Installs `calendar` (not owned) as the working calendar; nullptr restores the user's.
// Returns the calendar installed before.
const Calendar* setWorkingCalendar(const Calendar* calendar);

// 1 "Sunday" ... 7 "Saturday"; any other number gives "".
QString getEnglishWeekdayStringFromInteger(qint64 weekday);
// Weekday names of the locale (1 Sunday ... 7 Saturday); "" outside 1 to 7.
QString veryShortLocalizedWeekdayStringForWeekday(qint64 weekday, const QLocale& locale = QLocale());
QString shortLocalizedWeekdayStringForWeekday(qint64 weekday, const QLocale& locale = QLocale());
QString fullLocalizedWeekdayStringForWeekday(qint64 weekday, const QLocale& locale = QLocale());

} // namespace HVCalendar

// Pins the working calendar for the life of a scope (tests).
class ScopedWorkingCalendar
{
public:
    explicit ScopedWorkingCalendar(const Calendar& calendar);
    ~ScopedWorkingCalendar();
    ScopedWorkingCalendar(const ScopedWorkingCalendar&) = delete;
    ScopedWorkingCalendar& operator=(const ScopedWorkingCalendar&) = delete;

private:
    Calendar m_calendar;
    const Calendar* m_previous;
};
