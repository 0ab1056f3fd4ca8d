// One calendar day of the date picker: day, month and year with the day's number (HVDate,
// days since 1970-01-01). Two dates are the same day when their day numbers are the same,
// whatever fields they were made from; equality, ordering and hashing all look at the day
// number only, so sets and maps of dates agree with ==.
//
// The fields keep the widths of the packed form the picker archives: day 5 bits, month 4
// bits, year 15 bits; larger values are masked. A date made of four zeros stands for no day.
#pragma once

#include "platform/Date.h"
#include "util/dates/HVDate.h"

#include <QDate>
#include <QHashFunctions>
#include <QString>

#include <functional>

class CalendarDate
{
public:
    CalendarDate() = default;
    CalendarDate(quint32 day, quint32 month, quint32 year, HVDate hvDate);

    static CalendarDate dateForDay(quint32 day, quint32 month, quint32 year, HVDate hvDate)
    {
        return CalendarDate(day, month, year, hvDate);
    }
    // The day of `date` (its fields and day number); the all-zero date for an invalid one.
    static CalendarDate fromQDate(const QDate& date);
    // The day that `date` falls on in the working calendar.
    static CalendarDate dateFromNSDateInCurrentTimeZone(Date date);
    // The day number of a QDate (days since 1970-01-01; negative before).
    static HVDate hvDateOf(const QDate& date);

    quint32 day() const { return m_day; }
    quint32 month() const { return m_month; }
    quint32 year() const { return m_year; }
    HVDate hvDate() const { return m_hvDate; }
    bool isNull() const { return m_day == 0 && m_month == 0 && m_year == 0 && m_hvDate == 0; }

    // The day from the fields (an invalid QDate when they name no day).
    QDate toQDate() const { return QDate(int(m_year), int(m_month), int(m_day)); }

    // -1, 0, 1 by day number.
    int compare(const CalendarDate& other) const { return compareWithHVDate(other.m_hvDate); }
    int compareWithHVDate(HVDate day) const { return m_hvDate < day ? -1 : (m_hvDate > day ? 1 : 0); }

    bool operator==(const CalendarDate& other) const { return m_hvDate == other.m_hvDate; }
    bool operator<(const CalendarDate& other) const { return m_hvDate < other.m_hvDate; }

    // "month/day/year - hvDate".
    QString description() const;

private:
    quint32 m_month : 4 = 0;
    quint32 m_day : 5 = 0;
    quint32 m_year : 15 = 0;
    HVDate m_hvDate = 0;
};

inline size_t qHash(const CalendarDate& date, size_t seed = 0) { return ::qHash(date.hvDate(), seed); }

template <>
struct std::hash<CalendarDate>
{
    size_t operator()(const CalendarDate& date) const noexcept { return std::hash<qint64>()(date.hvDate()); }
};
