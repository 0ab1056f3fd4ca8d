/*
 * Builds the popup titles as lists of shaded runs. Dates and times come from formatting one fixed
 * moment with each pattern of CsvImportTokens, so title i + 1 belongs to pattern i, after the
 * leading "None selected". The duration titles are literal text and ignore the locale.
 */
#include "exchange/csvimport/CsvFormatTitles.h"

#include "exchange/csvimport/CsvImportTokens.h"
#include "util/dates/HVCalendar.h"
#include "util/dates/IcuSupport.h"

#include <unicode/smpdtfmt.h>

namespace CsvFormatTitles {

namespace {

// If ICU rejects the pattern or locale, the pattern itself is returned, so the popup item still
// has a text. The moment is built and formatted with the same calendar, which keeps its fields as
// given.
QString sample(const QString& pattern, int year, int month, int day, int hour, int minute, int second,
               const QLocale& locale)
{
    const Calendar calendar = HVCalendar::hvCalendar();
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(IcuSupport::toUnicodeString(pattern), IcuSupport::icuLocale(locale), status);
    if (U_FAILURE(status))
        return pattern;
    return IcuSupport::format(format, calendar, calendar.dateFromComponents(year, month, day, hour, minute, second));
}

Run plain(const QString& text) { return {text, Shade::Default}; }
Run gray(const QString& text) { return {text, Shade::Gray}; }
Run darkGray(const QString& text) { return {text, Shade::DarkGray}; }

} // namespace

QList<Title> dateTitles(const QLocale& locale)
{
    // Matched to dateFormats() by position, so a change of order there needs the same change here.
    // A format beyond these five gets an empty explanation, because value(i) returns an empty
    // string.
    const QStringList explanations{QStringLiteral(" (day/month/year)"), QStringLiteral(" (month/day/year)"),
                                   QStringLiteral(" (year/month/day)"), QStringLiteral(" (year-month-day)"),
                                   QStringLiteral(" (day-month-year)")};
    QList<Title> titles{{plain(kNoneSelected)}};
    const QStringList& formats = CsvImportTokens::dateFormats();
    for (int i = 0; i < formats.size(); ++i) {
        // Day 24 cannot be taken for a month, so the sample itself shows the order of day and
        // month.
        Title title{plain(sample(formats.at(i), 2016, 10, 24, 10, 0, 0, locale))};
        // The fifth format also shows a sample with the month written out, such as 24-October-2016
        // in an English locale. This too depends on the position in the list.
        if (i == 4)
            title << gray(QStringLiteral(" or ")) << plain(sample(QStringLiteral("d-MMMM-y"), 2016, 10, 24, 10, 0, 0, locale));
        title << gray(explanations.value(i));
        titles << title;
    }
    return titles;
}

QList<Title> timeTitles(const QLocale& locale)
{
    QList<Title> titles{{plain(kNoneSelected)}};
    // The locale's own marker is left out of the alternatives: where it is "PM", others holds
    // "pm", "P.M." and "p.m.".
    const QString pm = IcuSupport::pmSymbol(locale);
    QStringList others;
    for (const char* form : {"PM", "pm", "P.M.", "p.m."})
        if (QString::fromLatin1(form) != pm)
            others << QString::fromLatin1(form);
    for (const QString& format : CsvImportTokens::timeFormats()) {
        // An afternoon hour makes patterns with a day-period marker show the pm symbol that is
        // replaced below, and tells 24-hour patterns (16) from 12-hour ones (4).
        const QString text = sample(format, 2016, 10, 10, 16, 5, 9, locale);
        Title title{plain(text)};
        // "a" is ICU's pattern letter for the am/pm marker. The alternatives replace it in a copy
        // of the text, since replace() changes the string it is called on.
        if (format.contains(QLatin1Char('a')))
            for (const QString& other : others)
                title << gray(QStringLiteral(" or ")) << plain(QString(text).replace(pm, other));
        titles << title;
    }
    return titles;
}

QList<Title> durationTitles()
{
    const auto explained = [](const char* sample, const char* explanation) {
        return Title{plain(QString::fromLatin1(sample)), gray(QString::fromLatin1(explanation))};
    };
    return {
        {plain(kNoneSelected)},
        explained("1.75", " (decimal hours)"),
        explained("1,75", " (decimal hours)"),
        explained("1:45", " (hours:minutes)"),
        explained("1:45:30", " (hours:minutes:seconds)"),
        {plain(QStringLiteral("1h 45m")), gray(QStringLiteral(" or ")), plain(QStringLiteral("1h 45m 30s")),
         gray(QStringLiteral(" (hours ")), darkGray(QStringLiteral("h")), gray(QStringLiteral(" minutes ")),
         darkGray(QStringLiteral("m")), gray(QStringLiteral(" seconds ")), darkGray(QStringLiteral("s")),
         gray(QStringLiteral(")"))},
        explained("320.5", " (decimal seconds)"),
        explained("320,5", " (decimal seconds)"),
    };
}

QString plainText(const Title& title)
{
    QString text;
    for (const Run& run : title)
        text += run.text;
    return text;
}

} // namespace CsvFormatTitles
