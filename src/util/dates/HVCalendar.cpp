#include "util/dates/HVCalendar.h"

#include "util/dates/IcuSupport.h"

#include <QMutex>

#include <unicode/dtfmtsym.h>

#include <atomic>
#include <chrono>

namespace {

std::atomic<const Calendar*> g_pinned{nullptr};

// How long a read of the system zone stands: reading it asks the file system each time
// (about a microsecond), and date arithmetic asks for the calendar thousands of times in
// one refresh of the totals.
constexpr auto kZoneRecheck = std::chrono::milliseconds(250);

// The user's calendar, rebuilt only when the locale or the system zone changed. The locale
// is compared on every call (a change by the program shows at once); the system zone is
// read again once its last read is a quarter second old.
Calendar userCalendar()
{
    static QMutex mutex;
    static QLocale cachedLocale;
    static QByteArray cachedZone;
    static Calendar cached;
    static bool built = false;
    static std::chrono::steady_clock::time_point zoneReadAt;
    const QLocale locale;
    const auto now = std::chrono::steady_clock::now();
    QMutexLocker lock(&mutex);
    const bool zoneStale = !built || now - zoneReadAt >= kZoneRecheck;
    if (zoneStale) {
        lock.unlock();
        const QByteArray zoneId = QTimeZone::systemTimeZoneId();
        lock.relock();
        zoneReadAt = now;
        if (built && zoneId != cachedZone)
            built = false;
        cachedZone = zoneId;
    }
    if (!built || cachedLocale != locale) {
        cached = Calendar::forLocale(locale, QTimeZone::systemTimeZone());
        cachedLocale = locale;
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
    return Calendar(zone);
}

const Calendar* setWorkingCalendar(const Calendar* calendar)
{
    return g_pinned.exchange(calendar, std::memory_order_acq_rel);
}

QString getEnglishWeekdayStringFromInteger(qint64 weekday)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    if (weekday < 1 || weekday > 7)
        return QStringLiteral("");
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

ScopedWorkingCalendar::ScopedWorkingCalendar(const Calendar& calendar)
    : m_calendar(calendar), m_previous(HVCalendar::setWorkingCalendar(&m_calendar))
{
}

ScopedWorkingCalendar::~ScopedWorkingCalendar()
{
    HVCalendar::setWorkingCalendar(m_previous);
}
