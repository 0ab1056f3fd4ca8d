// Clock times, day texts with relative words, AM/PM markers and the 24-hour test, all
// through ICU with the user's locale.
#include "util/dates/DateAdditions.h"

#include "platform/Clock.h"
#include "util/dates/IcuSupport.h"

#include <QHash>

#include <unicode/datefmt.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>

#include <cstdlib>
#include <memory>

namespace {

// The pattern fixes the order and the 24-hour clock, while the locale supplies the rest, such as
// the digits. A formatter that cannot be made gives an empty text.
QString formatWithPattern(Date date, const Calendar& calendar, const QLocale& locale, const char16_t* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), IcuSupport::icuLocale(locale), status);
    if (U_FAILURE(status))
        return {};
    return IcuSupport::format(format, calendar, date);
}

// The locale's word for a day `offset` days from today ("Yesterday", "Today", "Tomorrow",
// and two days either side where the locale has words for them), or "" when it has none.
QString relativeDayWord(qint64 offset, const QLocale& locale)
{
    // Indexed by offset + 2, so the order must run from two days back to two days ahead.
    static const UDateDirection directions[] = {UDAT_DIRECTION_LAST_2, UDAT_DIRECTION_LAST, UDAT_DIRECTION_THIS,
                                                UDAT_DIRECTION_NEXT, UDAT_DIRECTION_NEXT_2};
    // Keeps the index below within 0 to 4.
    if (offset < -2 || offset > 2)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(IcuSupport::icuLocale(locale), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString word;
    formatter.format(directions[offset + 2], UDAT_ABSOLUTE_DAY, word, status);
    if (U_FAILURE(status))
        return {};
    return IcuSupport::toQString(word);
}

// A date in a date style; with `relative`, the locale's word for days near today (by
// calendar days from now) replaces the date.
QString dateText(Date date, icu::DateFormat::EStyle style, bool relative, const Calendar& calendar,
                 const QLocale& locale)
{
    if (relative) {
        // Compares calendar days, so 23:00 yesterday is one day back even if only two hours have
        // passed. No hour cutoff enters here.
        const qint64 offset = calendar.dayOrdinal(date) - calendar.dayOrdinal(Clock::shared().now());
        const QString word = relativeDayWord(offset, locale);
        // An empty word means the day is too far off or the locale has no word for it, and the
        // plain date follows instead.
        if (!word.isEmpty())
            return word;
    }
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, IcuSupport::icuLocale(locale)));
    if (!format)
        return {};
    return IcuSupport::format(*format, calendar, date);
}

// Removes the year's digits and what they leave at the end: "Friday, March 1, 2024" becomes
// "Friday, March 1". Trimming must come before the comma test, because a space would hide the
// comma. A relative word such as "Yesterday" passes through unchanged.
QString withoutYear(QString text, qint64 year)
{
    text.remove(QString::number(year));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

// What the three special texts need to know about a day: a moment inside it for formatting, its
// calendar year, and whether a relative word may replace the date.
struct SpecialDay
{
    Date noon;
    qint64 year;
    bool relative;
};

SpecialDay specialDay(qint32 day, qint64 hourCutoff, const Calendar& calendar)
{
    const HVDate today = DateAdditions::hvDateTodayWithHourCutoff(hourCutoff, calendar);
    const Date noon =
        DateAdditions::noonOfDayFromHVYearMonthDay(DateAdditions::hvYearMonthDayFromHVDate(day), calendar);
    const int hourNow = calendar.components(Clock::shared().now()).hour;
    // Subtracting as unsigned wraps instead of overflowing, and widening before std::abs covers
    // the smallest 32-bit value, which has no positive counterpart.
    const qint32 difference = qint32(quint32(day) - quint32(today));
    // Before the cutoff hour, today by the cutoff is still the previous calendar day, while
    // dateText counts from the calendar day. With a cutoff of 4, at 02:00 the two would differ by
    // one, so relative words are switched off until 04:00. Days three or four away pass this test
    // but get no word from relativeDayWord.
    const bool relative = std::abs(qint64(difference)) < 5 && hourNow >= hourCutoff;
    return {noon, calendar.components(noon).year, relative};
}

// Matching is case-sensitive, and each marker sees the text left by the ones before it.
QString replaceAll(QString text, std::initializer_list<const char*> markers, const QString& replacement)
{
    for (const char* marker : markers)
        text.replace(QLatin1String(marker), replacement);
    return text;
}

// Every marker the two converters look for contains an m, so a text without one can be returned
// untouched.
bool hasAnM(const QString& text)
{
    return text.contains(QLatin1Char('m')) || text.contains(QLatin1Char('M'));
}

} // namespace

namespace DateAdditions {

QString getTimeStringHoursAndMinutesInCurrentLocaleAndTimezone(Date date, const Calendar& calendar,
                                                               const QLocale& locale)
{
    return formatWithPattern(date, calendar, locale, u"HH:mm");
}

QString getTimeStringHoursAndMinutesInTimeZone(Date date, const QTimeZone& zone, const QLocale& locale)
{
    // The time is shown on the clock of the given zone, through a calendar made just for this
    // call.
    return formatWithPattern(date, Calendar(zone), locale, u"HH:mm");
}

QString getTimeStringHoursAndMinutesAndSecondsInTimeZone(Date date, const QTimeZone& zone, const QLocale& locale)
{
    return formatWithPattern(date, Calendar(zone), locale, u"HH:mm:ss");
}

QString getFullDateStringOfHVYearMonthDay(HVYearMonthDay yearMonthDay, const Calendar& calendar,
                                          const QLocale& locale)
{
    return dateText(noonOfDayFromHVYearMonthDay(yearMonthDay, calendar), icu::DateFormat::kFull, true, calendar,
                    locale);
}

QString getSpecialDateStringOfHVDate(qint32 day, qint64 hourCutoff, const Calendar& calendar, const QLocale& locale)
{
    const SpecialDay d = specialDay(day, hourCutoff, calendar);
    // A day of another year keeps its year and never gets a relative word, so on 1 January the day
    // before appears as a full date.
    if (d.year != calendar.components(Clock::shared().now()).year)
        return dateText(d.noon, icu::DateFormat::kLong, false, calendar, locale);
    return withoutYear(dateText(d.noon, icu::DateFormat::kFull, d.relative, calendar, locale), d.year);
}

// There is no test of the year here, so a relative word can also appear across the turn of the
// year.
QString getSpecialMediumDateStringOfHVDate(qint32 day, qint64 hourCutoff, const Calendar& calendar,
                                           const QLocale& locale)
{
    const SpecialDay d = specialDay(day, hourCutoff, calendar);
    return withoutYear(dateText(d.noon, icu::DateFormat::kLong, d.relative, calendar, locale), d.year);
}

// The short style is returned as formatted, without removing the year.
QString getSpecialShortDateStringOfHVDate(qint32 day, qint64 hourCutoff, const Calendar& calendar,
                                          const QLocale& locale)
{
    const SpecialDay d = specialDay(day, hourCutoff, calendar);
    return dateText(d.noon, icu::DateFormat::kShort, d.relative, calendar, locale);
}

QString convertDateTimeStringToAMPMFormatSetInSystemPrefs(const QString& text, const QLocale& locale)
{
    if (!hasAnM(text))
        return text;
    // The morning markers are replaced first, and the evening ones are then replaced in that
    // result.
    const QString am = replaceAll(text, {"AM", "a.m.", "A.M.", "am"}, IcuSupport::amSymbol(locale));
    return replaceAll(am, {"PM", "p.m.", "P.M.", "pm"}, IcuSupport::pmSymbol(locale));
}

QString convertDateTimeStringToCapitalLetterAMPMFormet(const QString& text)
{
    if (!hasAnM(text))
        return text;
    // "AM" is not in the list because it is already the wanted form: "9:30 a.m." becomes "9:30
    // AM".
    const QString am = replaceAll(text, {"a.m.", "A.M.", "am"}, QStringLiteral("AM"));
    return replaceAll(am, {"p.m.", "P.M.", "pm"}, QStringLiteral("PM"));
}

bool timeIs24HourFormat(const QLocale& locale, const Calendar& calendar)
{
    // What the locale's short time shows depends on the locale alone (a 12-hour time shows
    // one of its day-period symbols at any hour): asked at each step of a time field, the
    // answer is kept per locale and thread instead of a formatter made every time.
    thread_local QHash<QString, bool> answers;
    const QString key = locale.name();
    if (const auto it = answers.constFind(key); it != answers.constEnd())
        return it.value();
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, IcuSupport::icuLocale(locale)));
    // This fallback is not stored, so the next call tries again.
    if (!format)
        return true;
    const QString now = IcuSupport::format(*format, calendar, Clock::shared().now());
    const QString am = IcuSupport::amSymbol(locale);
    const QString pm = IcuSupport::pmSymbol(locale);
    // Empty symbols are skipped because contains is true for an empty string, which would make any
    // locale look like a 12-hour one. "3:05 PM" contains the symbol "PM" and gives false.
    const bool clock24 = !(!am.isEmpty() && now.contains(am)) && !(!pm.isEmpty() && now.contains(pm));
    answers.insert(key, clock24);
    return clock24;
}

} // namespace DateAdditions
