// A Gregorian calendar bound to one time zone: the value every date computation of the
// system runs on. It is a plain value, so each thread and each call can have its own
// (no shared mutable calendar).
//
// Wall times that a change of the zone's offset skips are read with the offset before the
// change (02:30 on a spring-forward night becomes 03:30); wall times that occur twice
// resolve to the first occurrence. Fields outside their ranges carry (day 32 is the first
// of the next month, 7200 seconds are 02:00:00), as a lenient calendar carries them.
//
// DateComponents is the plain data the calendar takes and gives, and stays with it.
#pragma once

#include "platform/Date.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

struct DateComponents
{
    qint64 year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    double fraction = 0.0; // the part of the second, 0 <= fraction < 1
    int weekday = 5;       // 1 Sunday ... 7 Saturday
};

class Calendar
{
public:
    // UTC, weeks starting on Sunday, week 1 holding 1 January.
    Calendar();
    explicit Calendar(const QTimeZone& zone, int firstWeekday = 1, int minimumDaysInFirstWeek = 1);

    // A calendar with the first weekday and week rule of `locale` (as the locale's
    // calendar settings give them), in `zone`.
    static Calendar forLocale(const QLocale& locale, const QTimeZone& zone);
    // A calendar whose zone is the fixed offset `seconds` east of GMT (any offset).
    static Calendar withFixedOffset(qint64 seconds);

    // The zone that a stored zone name names: IANA names, Qt's offset names ("UTC+01:00")
    // and the forms "GMT", "GMT+0100", "GMT+01:00", "GMT-5". A name that names no zone
    // gives UTC.
    static QTimeZone timeZoneWithName(const QString& name);

    QTimeZone timeZone() const;
    // The offset of a calendar made by withFixedOffset (its zone may not show it: an offset
    // Qt has no zone for keeps UTC as its zone); nullopt for the others.
    std::optional<qint64> fixedOffset() const { return m_fixedOffset; }
    int firstWeekday() const { return m_firstWeekday; }
    int minimumDaysInFirstWeek() const { return m_minimumDaysInFirstWeek; }
    // The zone's offset from GMT in seconds at the given second since 1970 (or moment).
    int offsetAtSecondsSince1970(qint64 seconds) const;
    int offsetFromGMT(Date date) const;

    DateComponents components(Date date) const;
    // The moment of the wall time given by the fields (any values; they carry).
    Date dateFromComponents(qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0,
                            qint64 second = 0, double fraction = 0.0) const;

    Date dateByAddingDays(Date date, qint64 days) const;
    // Calendar months; the day is clamped to the new month's length (31 Jan + 1 = 28/29 Feb).
    Date dateByAddingMonths(Date date, qint64 months) const;

    Date startOfDay(Date date) const;
    Date startOfWeek(Date date) const; // 00:00 of the most recent first weekday
    Date startOfMonth(Date date) const;
    Date startOfYear(Date date) const;
    int weekOfYear(Date date) const;
    // Days since 1970-01-01 of the date's local calendar day (floor): an ordinal that
    // differences of calendar days can be taken from.
    qint64 dayOrdinal(Date date) const;

    static int daysInMonth(qint64 year, int month);
    static bool isLeapYear(qint64 year);
    static qint64 daysFromCivil(qint64 year, int month, int day);
    static void civilFromDays(qint64 days, qint64& year, int& month, int& day);
    // 1 Sunday ... 7 Saturday of the day `days` since 1970-01-01.
    static int weekdayOfDays(qint64 days);

private:
    qint64 utcFromLocal(qint64 localSeconds) const;
    QTimeZone m_zone;
    bool m_isUtc = true; // m_zone is UTC: no zone lookups
    std::optional<qint64> m_fixedOffset;
    int m_firstWeekday = 1;
    int m_minimumDaysInFirstWeek = 1;
};
