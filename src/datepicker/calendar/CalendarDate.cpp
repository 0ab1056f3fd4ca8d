/*
 * Makes calendar days from loose fields, a QDate or a moment in time, each paired with its day
 * number.
 */
#include "datepicker/calendar/CalendarDate.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

namespace {
const QDate kDayZero(1970, 1, 1);
}

// The day number is taken as given and not checked against the fields, so the caller must pass a
// matching pair.
CalendarDate::CalendarDate(quint32 day, quint32 month, quint32 year, HVDate hvDate)
    : m_month(month & 0xF), m_day(day & 0x1F), m_year(year & 0x7FFF), m_hvDate(hvDate)
{
}

CalendarDate CalendarDate::fromQDate(const QDate& date)
{
    if (!date.isValid() || date.year() < 0)
        return {};
    return CalendarDate(quint32(date.day()), quint32(date.month()), quint32(date.year()), hvDateOf(date));
}

CalendarDate CalendarDate::dateFromNSDateInCurrentTimeZone(Date date)
{
    // One calendar serves both the fields and the day number, so the two cannot disagree about
    // zone.
    const Calendar calendar = HVCalendar::hvCalendar();
    const DateComponents c = calendar.components(date);
    return CalendarDate(quint32(c.day), quint32(c.month), quint32(c.year), DateAdditions::hvDate(date, calendar));
}

HVDate CalendarDate::hvDateOf(const QDate& date) { return kDayZero.daysTo(date); }

QString CalendarDate::description() const
{
    return QStringLiteral("%1/%2/%3 - %4").arg(m_month).arg(m_day).arg(m_year).arg(m_hvDate);
}
