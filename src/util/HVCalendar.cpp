/*
 * Supplies the calendar that date code works with, and weekday names. hvCalendar() prefers a
 * pinned calendar and otherwise copies a cached one built from the user's locale and time zone.
 * ScopedWorkingCalendar pins a calendar for its lifetime and then restores the earlier pin. The
 * pin is one pointer for the whole process, so it affects other threads too.
 */
#include "util/HVCalendar.h"

#include "util/IcuSupport.h"

#include <QMutex>

#include <unicode/dtfmtsym.h>

#include <atomic>

namespace {

// Not owned: the calendar pointed at must stay alive while it is pinned and while hvCalendar() may
// be copying it.
std::atomic<const Calendar*> g_pinned{nullptr};

// The user's calendar, rebuilt only when the locale or the system zone changed.
Calendar userCalendar()
{
    static QMutex mutex;
    static QString cachedLocale;
    static QByteArray cachedZone;
    static Calendar cached;
    static bool built = false;
    const QLocale locale;
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();
    // The lock guards the static cache below; the returned copy is made before it is released.
    QMutexLocker lock(&mutex);
    if (!built || cachedLocale != locale.name() || cachedZone != zoneId) {
        cached = Calendar::forLocale(locale, QTimeZone::systemTimeZone());
        cachedLocale = locale.name();
        cachedZone = zoneId;
        built = true;
    }
    return cached;
}

QString weekdayName(qint64 weekday, const QLocale& locale, icu::DateFormatSymbols::DtWidthType width)
{
    if (weekday < 1 || weekday > 7)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(IcuSupport::icuLocale(locale), status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    // ICU's list starts with an empty entry, then Sunday (1) ... Saturday (7).
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
    // ICU's array belongs to the symbols object, so the name is converted before that goes out of
    // scope.
    if (weekday >= count)
        return {};
    return IcuSupport::toQString(names[weekday]);
}

} // namespace

namespace HVCalendar {

Calendar hvCalendar()
{
    if (const Calendar* pinned = g_pinned.load(std::memory_order_acquire))
        return *pinned;
    return userCalendar();
}

Calendar defaultGregorian(const QTimeZone& zone)
{
    // Neither the pin nor the user's locale is consulted here.
    return Calendar(zone);
}

const Calendar* setWorkingCalendar(const Calendar* calendar)
{
    // Passing null removes the pin; the result is the pointer held before, null if there was none.
    return g_pinned.exchange(calendar, std::memory_order_acq_rel);
}

QString getEnglishWeekdayStringFromInteger(qint64 weekday)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    if (weekday < 1 || weekday > 7)
        return QStringLiteral("");
    // Weekdays count from 1 for Sunday, the array from 0: weekday 7 reads index 6, Saturday.
    return QString::fromLatin1(names[weekday - 1]);
}

QString veryShortLocalizedWeekdayStringForWeekday(qint64 weekday, const QLocale& locale)
{
    return weekdayName(weekday, locale, icu::DateFormatSymbols::NARROW);
}

QString shortLocalizedWeekdayStringForWeekday(qint64 weekday, const QLocale& locale)
{
    return weekdayName(weekday, locale, icu::DateFormatSymbols::ABBREVIATED);
}

QString fullLocalizedWeekdayStringForWeekday(qint64 weekday, const QLocale& locale)
{
    return weekdayName(weekday, locale, icu::DateFormatSymbols::WIDE);
}

} // namespace HVCalendar

// Scopes must end in the reverse order of their start, since each restores the pointer it found;
// ending an outer one first would let the inner one bring back a calendar already gone.
ScopedWorkingCalendar::ScopedWorkingCalendar(const Calendar& calendar)
    : m_calendar(calendar), m_previous(HVCalendar::setWorkingCalendar(&m_calendar))
{
}

ScopedWorkingCalendar::~ScopedWorkingCalendar()
{
    HVCalendar::setWorkingCalendar(m_previous);
}
