// Helpers of the date tests: moments from wall times in a named zone, and a pinned clock
// and working calendar.
#pragma once

#include "util/dates/Calendar.h"
#include "platform/testing/ManualClock.h"
#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "util/dates/HVCalendar.h"

#include <QDateTime>
#include <QTimeZone>

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

inline QTimeZone zone(const char* id)
{
    return Calendar::timeZoneWithName(QString::fromLatin1(id));
}

// The moment of a wall time in `zoneId` (resolved as Calendar resolves it).
inline Date wallTime(const char* zoneId, int y, int mo, int d, int h = 0, int mi = 0, int s = 0, double frac = 0)
{
    return Calendar(zone(zoneId)).dateFromComponents(y, mo, d, h, mi, s, frac);
}

inline Date utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, double frac = 0)
{
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
    return Date::fromTimeIntervalSince1970(double(dt.toSecsSinceEpoch()) + frac);
}

inline std::string describe(Date d, const char* zoneId = "UTC")
{
    return d.toQDateTime(zone(zoneId)).toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const Date& d, std::ostream* os)
{
    *os << describe(d) << " (" << d.timeIntervalSinceReferenceDate() << ")";
}

// A manual clock at `now` and a working calendar, both installed for the scope.
struct PinnedTime
{
    PinnedTime(Date now, const Calendar& calendar) : clock(now), scopedClock(clock), scopedCalendar(calendar) {}
    ManualClock clock;
    ScopedClock scopedClock;
    ScopedWorkingCalendar scopedCalendar;
};
