#include "util/dates/Calendar.h"

#include <QHash>
#include <QMutex>


#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kSecondsPerDay = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Seconds since 1970 of a moment, split into whole seconds (floor) and the part of a second.
// Non-finite moments count as 1970-01-01, so no computation below can overflow on them.
void splitMoment(Date date, qint64& seconds, double& fraction)
{
    double s = date.timeIntervalSince1970();
    if (!std::isfinite(s))
        s = 0.0;
    s = std::clamp(s, -1.0e15, 1.0e15);
    const double f = std::floor(s);
    seconds = qint64(f);
    fraction = s - f;
}

// ICU's week rules of a locale (first weekday 1 = Sunday, minimal days of week 1).
std::pair<int, int> weekRulesOfLocale(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !cal)
        return {1, 1};
    return {int(cal->getFirstDayOfWeek(status)), int(cal->getMinimalDaysInFirstWeek())};
}

// "+5", "-05", "+0530", "+05:30": the offset in seconds.
std::optional<int> parseOffset(QStringView text)
{
    if (text.isEmpty() || (text.front() != QLatin1Char('+') && text.front() != QLatin1Char('-')))
        return std::nullopt;
    const int sign = text.front() == QLatin1Char('-') ? -1 : 1;
    QStringView rest = text.mid(1);
    const auto digitsAt = [&rest](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (i >= rest.size() || !(rest.at(i) >= QLatin1Char('0') && rest.at(i) <= QLatin1Char('9')))
                return -1;
            value = value * 10 + (rest.at(i).unicode() - '0');
        }
        return value;
    };
    qsizetype hourDigits = 0;
    while (hourDigits < rest.size() && hourDigits < 2 && digitsAt(hourDigits, 1) >= 0)
        ++hourDigits;
    if (hourDigits == 0)
        return std::nullopt;
    const int hours = digitsAt(0, hourDigits);
    rest = rest.mid(hourDigits);
    int minutes = 0;
    if (!rest.isEmpty()) {
        if (rest.front() == QLatin1Char(':'))
            rest = rest.mid(1);
        if (rest.size() != 2 || (minutes = digitsAt(0, 2)) < 0)
            return std::nullopt;
    }
    return sign * (hours * 3600 + minutes * 60);
}

int weekNumber(int desiredDay, int dayOfPeriod, int dayOfWeek, int firstWeekday, int minimalDays)
{
    int periodStartDayOfWeek = (dayOfWeek - firstWeekday - dayOfPeriod + 1) % 7;
    if (periodStartDayOfWeek < 0)
        periodStartDayOfWeek += 7;
    int weekNo = (desiredDay + periodStartDayOfWeek - 1) / 7;
    if ((7 - periodStartDayOfWeek) >= minimalDays)
        ++weekNo;
    return weekNo;
}

// The zone's offset at a second. A zone's offset stays the same from one of its transitions
// to the next, and the questions come in runs over few zones (every timing's days, every
// day's boundaries: a pass over 100,000 timings asks several times per timing), while each
// answer from the zone database builds its whole record of the moment. So each thread keeps,
// for the last zones it asked about, the spans between two transitions it met, with the
// offset over each; a span is kept only when the zone's own answers at both of its ends are
// that offset.
class OffsetSpans
{
public:
    static int offset(const QTimeZone& zone, qint64 seconds)
    {
        thread_local OffsetSpans kept;
        return kept.find(zone, seconds);
    }

private:
    struct Span
    {
        qint64 from = 0; // first second of the span
        qint64 to = 0;   // first second after it
        int offset = 0;
    };
    struct Zone
    {
        QTimeZone zone;
        std::vector<Span> spans; // by `from`, not overlapping
    };
    static constexpr std::size_t kZones = 8;
    // A zone has a few hundred transitions over the dates the program takes; more spans
    // than this (seconds far outside them) start the zone's list afresh.
    static constexpr std::size_t kSpansPerZone = 1024;
    // Beyond these, seconds are asked of the zone each time (no span reaches them).
    static constexpr qint64 kLimit = qint64(1) << 40;

    static int direct(const QTimeZone& zone, qint64 seconds)
    {
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    }

    Zone& zoneEntry(const QTimeZone& zone)
    {
        if (m_last < m_zones.size() && m_zones[m_last].zone == zone)
            return m_zones[m_last];
        for (std::size_t i = 0; i < m_zones.size(); ++i)
            if (m_zones[i].zone == zone) {
                m_last = i;
                return m_zones[i];
            }
        if (m_zones.size() < kZones) {
            m_zones.push_back(Zone{zone, {}});
            m_last = m_zones.size() - 1;
        } else {
            m_last = m_nextReused;
            m_nextReused = (m_nextReused + 1) % kZones;
            m_zones[m_last] = Zone{zone, {}};
        }
        return m_zones[m_last];
    }

    int find(const QTimeZone& zone, qint64 seconds)
    {
        if (seconds <= -kLimit || seconds >= kLimit)
            return direct(zone, seconds);
        Zone& entry = zoneEntry(zone);
        std::vector<Span>& spans = entry.spans;
        // The first span that ends after the second.
        auto it = std::upper_bound(spans.begin(), spans.end(), seconds,
                                   [](qint64 s, const Span& span) { return s < span.to; });
        if (it != spans.end() && it->from <= seconds)
            return it->offset;
        const int offset = direct(zone, seconds);
        if (!zone.hasTransitions())
            return offset;
        const qint64 ms = seconds * 1000;
        // The last transition at or before the second and the first one after it. A zone
        // has none before its first or after its last (summer time given up, a zone that
        // never changed): the span then reaches the limit on that side.
        const QTimeZone::OffsetData before = zone.previousTransition(QDateTime::fromMSecsSinceEpoch(ms + 1, Qt::UTC));
        const QTimeZone::OffsetData after = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        // The whole seconds whose moments lie from the one transition up to the next.
        const auto firstWholeSecond = [](const QDateTime& at) {
            const qint64 atMs = at.toMSecsSinceEpoch();
            return atMs / 1000 + (atMs % 1000 > 0 ? 1 : 0);
        };
        const qint64 from = before.atUtc.isValid() ? firstWholeSecond(before.atUtc) : -kLimit + 1;
        const qint64 to = after.atUtc.isValid() ? firstWholeSecond(after.atUtc) : kLimit;
        if (from > seconds || to <= seconds || direct(zone, from) != offset || direct(zone, to - 1) != offset)
            return offset;
        // Kept only where it overlaps no span already kept.
        if ((it != spans.end() && it->from < to) || (it != spans.begin() && std::prev(it)->to > from))
            return offset;
        if (spans.size() >= kSpansPerZone) {
            spans.clear();
            it = spans.end();
        }
        spans.insert(it, Span{from, to, offset});
        return offset;
    }

    std::vector<Zone> m_zones;
    std::size_t m_last = 0;
    std::size_t m_nextReused = 0;
};

} // namespace

Calendar::Calendar() : m_zone(QTimeZone::utc()) {}

Calendar::Calendar(const QTimeZone& zone, int firstWeekday, int minimumDaysInFirstWeek)
    : m_zone(zone.isValid() ? zone : QTimeZone::utc()), m_isUtc(m_zone == QTimeZone::utc()),
      m_firstWeekday(std::clamp(firstWeekday, 1, 7)),
      m_minimumDaysInFirstWeek(std::clamp(minimumDaysInFirstWeek, 1, 7))
{
}

Calendar Calendar::forLocale(const QLocale& locale, const QTimeZone& zone)
{
    const auto [first, minimal] = weekRulesOfLocale(locale);
    return Calendar(zone, first, minimal);
}

Calendar Calendar::withFixedOffset(qint64 seconds)
{
    Calendar c;
    c.m_fixedOffset = seconds;
    const QTimeZone zone(int(std::clamp<qint64>(seconds, INT_MIN, INT_MAX)));
    c.m_zone = zone.isValid() ? zone : QTimeZone::utc();
    return c;
}

QTimeZone Calendar::timeZoneWithName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QTimeZone::utc();
    // The other platform's offset forms: GMT, GMT+0100, GMT+01:00, GMT-5 (and UTC alike).
    if (trimmed.startsWith(QLatin1String("GMT")) || trimmed.startsWith(QLatin1String("UTC"))) {
        if (trimmed.size() == 3)
            return QTimeZone::utc();
        if (const std::optional<int> offset = parseOffset(QStringView(trimmed).mid(3))) {
            const QTimeZone zone(*offset);
            return zone.isValid() ? zone : QTimeZone::utc();
        }
    }
    // Zones by name are made once per process: building one reads the zone database, and
    // every timing names its zone.
    static QMutex mutex;
    static QHash<QString, QTimeZone> zones;
    QMutexLocker lock(&mutex);
    auto it = zones.constFind(trimmed);
    if (it != zones.constEnd())
        return *it;
    const QTimeZone zone(trimmed.toUtf8());
    const QTimeZone result = zone.isValid() ? zone : QTimeZone::utc();
    if (zones.size() < 1024)
        zones.insert(trimmed, result);
    return result;
}

QTimeZone Calendar::timeZone() const
{
    return m_zone;
}

int Calendar::offsetAtSecondsSince1970(qint64 seconds) const
{
    if (m_fixedOffset)
        return int(*m_fixedOffset);
    if (m_isUtc)
        return 0;
    return OffsetSpans::offset(m_zone, seconds);
}

int Calendar::offsetFromGMT(Date date) const
{
    qint64 seconds;
    double fraction;
    splitMoment(date, seconds, fraction);
    return offsetAtSecondsSince1970(seconds);
}

DateComponents Calendar::components(Date date) const
{
    qint64 seconds;
    DateComponents c;
    splitMoment(date, seconds, c.fraction);
    const qint64 local = seconds + offsetAtSecondsSince1970(seconds);
    const qint64 days = floorDiv(local, kSecondsPerDay);
    const qint64 secondOfDay = local - days * kSecondsPerDay;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = int(secondOfDay / 3600);
    c.minute = int((secondOfDay / 60) % 60);
    c.second = int(secondOfDay % 60);
    c.weekday = weekdayOfDays(days);
    return c;
}

qint64 Calendar::utcFromLocal(qint64 local) const
{
    if (m_fixedOffset)
        return local - *m_fixedOffset;
    const int before = offsetAtSecondsSince1970(local - kSecondsPerDay);
    const int after = offsetAtSecondsSince1970(local + kSecondsPerDay);
    const qint64 uBefore = local - before;
    const bool validBefore = offsetAtSecondsSince1970(uBefore) == before;
    if (before == after && validBefore)
        return uBefore;
    const qint64 uAfter = local - after;
    const bool validAfter = offsetAtSecondsSince1970(uAfter) == after;
    if (validBefore && validAfter)
        return std::min(uBefore, uAfter); // the wall time occurs twice: the first occurrence
    if (validBefore)
        return uBefore;
    if (validAfter)
        return uAfter;
    // Skipped by a change of offset: read with the offset before the change.
    return uBefore;
}

Date Calendar::dateFromComponents(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute,
                                  qint64 second, double fraction) const
{
    const qint64 monthIndex = month - 1;
    const qint64 y = year + floorDiv(monthIndex, 12);
    const int m = int(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
    const qint64 days = daysFromCivil(y, m, 1) + (day - 1);
    const qint64 local = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    return Date::fromTimeIntervalSince1970(double(utcFromLocal(local)) + fraction);
}

Date Calendar::dateByAddingDays(Date date, qint64 days) const
{
    const DateComponents c = components(date);
    return dateFromComponents(c.year, c.month, c.day + days, c.hour, c.minute, c.second, c.fraction);
}

Date Calendar::dateByAddingMonths(Date date, qint64 months) const
{
    const DateComponents c = components(date);
    const qint64 monthIndex = c.month - 1 + months;
    const qint64 y = c.year + floorDiv(monthIndex, 12);
    const int m = int(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
    const int d = std::min(c.day, daysInMonth(y, m));
    return dateFromComponents(y, m, d, c.hour, c.minute, c.second, c.fraction);
}

Date Calendar::startOfDay(Date date) const
{
    const DateComponents c = components(date);
    return dateFromComponents(c.year, c.month, c.day);
}

Date Calendar::startOfWeek(Date date) const
{
    const DateComponents c = components(date);
    const int back = (c.weekday - m_firstWeekday + 7) % 7;
    return dateFromComponents(c.year, c.month, c.day - back);
}

Date Calendar::startOfMonth(Date date) const
{
    const DateComponents c = components(date);
    return dateFromComponents(c.year, c.month, 1);
}

Date Calendar::startOfYear(Date date) const
{
    const DateComponents c = components(date);
    return dateFromComponents(c.year, 1, 1);
}

int Calendar::weekOfYear(Date date) const
{
    const DateComponents c = components(date);
    const int dayOfYear = int(daysFromCivil(c.year, c.month, c.day) - daysFromCivil(c.year, 1, 1)) + 1;
    const int dayOfWeek = c.weekday;
    const int relDow = (dayOfWeek + 7 - m_firstWeekday) % 7;
    const int relDowJan1 = (dayOfWeek - dayOfYear + 7001 - m_firstWeekday) % 7;
    int woy = (dayOfYear - 1 + relDowJan1) / 7;
    if ((7 - relDowJan1) >= m_minimumDaysInFirstWeek)
        ++woy;
    if (woy == 0) {
        const int prevDoy = dayOfYear + (isLeapYear(c.year - 1) ? 366 : 365);
        woy = weekNumber(prevDoy, prevDoy, dayOfWeek, m_firstWeekday, m_minimumDaysInFirstWeek);
    } else {
        const int lastDoy = isLeapYear(c.year) ? 366 : 365;
        if (dayOfYear >= lastDoy - 5) {
            int lastRelDow = (relDow + lastDoy - dayOfYear) % 7;
            if (lastRelDow < 0)
                lastRelDow += 7;
            if ((6 - lastRelDow) >= m_minimumDaysInFirstWeek && (dayOfYear + 7 - relDow) > lastDoy)
                woy = 1;
        }
    }
    return woy;
}

qint64 Calendar::dayOrdinal(Date date) const
{
    qint64 seconds;
    double fraction;
    splitMoment(date, seconds, fraction);
    return floorDiv(seconds + offsetAtSecondsSince1970(seconds), kSecondsPerDay);
}

bool Calendar::isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Calendar::daysInMonth(qint64 year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Days from and to civil dates of the proleptic Gregorian calendar (era-based, exact for
// every year a qint64 of days can hold).
qint64 Calendar::daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = floorDiv(year, 400);
    const qint64 yoe = year - era * 400;
    const qint64 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void Calendar::civilFromDays(qint64 days, qint64& year, int& month, int& day)
{
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 doe = days - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2);
}

int Calendar::weekdayOfDays(qint64 days)
{
    // 1970-01-01 was a Thursday (5).
    return int(((days + 4) % 7 + 7) % 7) + 1;
}
