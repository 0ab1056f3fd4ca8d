/*
 * Converts locales, strings and time zones between Qt and ICU, and formats dates through an ICU
 * formatter whose zone is replaced for each date.
 */
#include "util/dates/IcuSupport.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/simpletz.h>

namespace IcuSupport {

icu::Locale icuLocale(const QLocale& locale)
{
    return icu::Locale(locale.name().toUtf8().constData());
}

// The length is passed because ICU's buffer need not end in a zero. The characters are copied, so
// the result outlives `text`.
QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicodeString(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

std::unique_ptr<icu::TimeZone> zoneAt(const Calendar& calendar, Date date)
{
    // The offset is in seconds and ICU wants milliseconds: 3600 becomes 3600000. The zone has no
    // daylight saving rules, so it holds for this date only.
    const int offset = calendar.offsetFromGMT(date);
    return std::make_unique<icu::SimpleTimeZone>(int32_t(offset) * 1000, icu::UnicodeString(u"Horavant"));
}

QString format(icu::DateFormat& format, const Calendar& calendar, Date date)
{
    // The formatter takes ownership of the zone, hence release(), and keeps it after the call.
    format.adoptTimeZone(zoneAt(calendar, date).release());
    icu::UnicodeString out;
    const UDate millis = date.timeIntervalSince1970() * 1000.0;
    format.format(millis, out);
    return toQString(out);
}

namespace {
QString amPm(const QLocale& locale, int index)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale(locale), status);
    if (U_FAILURE(status))
        return index == 0 ? QStringLiteral("AM") : QStringLiteral("PM");
    int32_t count = 0;
    // The array belongs to `symbols`, so the text is copied out before that goes.
    const icu::UnicodeString* strings = symbols.getAmPmStrings(count);
    if (index >= count)
        return {};
    return toQString(strings[index]);
}
} // namespace

QString amSymbol(const QLocale& locale)
{
    return amPm(locale, 0);
}

QString pmSymbol(const QLocale& locale)
{
    return amPm(locale, 1);
}

} // namespace IcuSupport
