/*
 * Builds the texts that name an export: a file name with its date range, and headings with counts.
 * The range is put together from ICU formats made for the locale on every call, leaving out the
 * parts of the date that both ends share.
 */
#include "exchange/csv/ExportNames.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/IcuSupport.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <memory>

namespace ExportNames {

namespace {

// The values index kTemplates and Formats::forms, so all three must keep the same order.
enum Form { MonthDayYear, MonthDay, Year, Day };
const char* const kTemplates[] = {"MMM d yyyy", "MMM d", "yyyy", "d"};

struct Formats
{
    std::array<std::unique_ptr<icu::SimpleDateFormat>, 4> forms;
    std::unique_ptr<icu::DateFormat> longStyle;
};

Formats formatsFor(const QLocale& locale)
{
    Formats f;
    const icu::Locale icuLocale = IcuSupport::icuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    for (int i = 0; i < 4; ++i) {
        // The bare template is the fallback when the generator gives no pattern for the locale.
        icu::UnicodeString pattern(kTemplates[i]);
        // A status for each template, since a failed one would make ICU skip the templates after
        // it.
        UErrorCode s = U_ZERO_ERROR;
        if (generator && U_SUCCESS(status)) {
            const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(kTemplates[i]), s);
            if (U_SUCCESS(s) && !best.isEmpty())
                pattern = best;
        }
        UErrorCode made = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, made);
        if (U_SUCCESS(made))
            f.forms[size_t(i)] = std::move(format);
    }
    f.longStyle.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icuLocale));
    return f;
}

// A format that could not be made gives an empty string instead of a crash.
QString formatted(icu::DateFormat* format, const Calendar& calendar, Date date)
{
    return format ? IcuSupport::format(*format, calendar, date) : QString();
}

} // namespace

QString rangeText(HVDate start, HVDate end, const QLocale& locale, const Calendar& calendar)
{
    const Formats f = formatsFor(locale);
    const Date S = DateAdditions::noonOfDayFromHVDate(start, calendar);
    const Date E = DateAdditions::noonOfDayFromHVDate(end, calendar);
    const auto form = [&](Form which, Date date) { return formatted(f.forms[which].get(), calendar, date); };
    QString text;
    // The higher the result, the less of the start is written: in case 1 its year goes, in case 3
    // the end date stands alone.
    switch (DateAdditions::isSameXAs(S, E, calendar)) {
    case 0:
        text = QStringLiteral("%1 - %2").arg(form(MonthDayYear, S), form(MonthDayYear, E));
        break;
    case 1:
        text = QStringLiteral("%1 - %2").arg(form(MonthDay, S), form(MonthDayYear, E));
        break;
    case 2: {
        const QString longStart = formatted(f.longStyle.get(), calendar, S);
        // A long date that starts with a digit is taken to mean that the day comes before the
        // month.
        if (!longStart.isEmpty() && longStart.front().isDigit()) {
            const QString last = form(MonthDayYear, E);
            // German shows why the dot matters: "3" and "7. März 2024" become "3.-7. März 2024",
            // so both days carry it.
            text = (last.contains(u'.') ? QStringLiteral("%1.-%2") : QStringLiteral("%1-%2")).arg(form(Day, S), last);
        } else {
            // With the month first it is written once, as in "Mar 3-7, 2024".
            text = QStringLiteral("%1-%2").arg(form(MonthDay, S),
                                                QStringLiteral("%1, %2").arg(form(Day, E), form(Year, E)));
        }
        break;
    }
    case 3:
        text = form(MonthDayYear, E);
        break;
    default:
        break;
    }
    // Covers an unexpected comparison result and a single day whose format is missing.
    return text.isEmpty() ? QStringLiteral("Untitled") : text;
}

QString fileName(const QString& base, HVDate start, HVDate end, const QLocale& locale, const Calendar& calendar)
{
    // Both bounds must have these values; with only one of them the range is spelled out.
    if (start == 0 && end == 99999999)
        return QStringLiteral("%1 (all time)").arg(base);
    return QStringLiteral("%1 (%2)").arg(base, rangeText(start, end, locale, calendar));
}

QString csvHeading(qsizetype rows)
{
    return QStringLiteral("Exporting %1 %2").arg(rows).arg(rows == 1 ? QStringLiteral("Timing") : QStringLiteral("Timings"));
}

QString xmlHeading(qsizetype tasks, qsizetype rows)
{
    // Each count picks its own word, and 0 takes the plural: "Exporting 1 Task and 0 Timings".
    return QStringLiteral("Exporting %1 %2 and %3 %4")
        .arg(tasks)
        .arg(tasks == 1 ? QStringLiteral("Task") : QStringLiteral("Tasks"))
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("Timing") : QStringLiteral("Timings"));
}

} // namespace ExportNames
