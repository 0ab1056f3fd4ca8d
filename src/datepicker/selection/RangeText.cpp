/*
 * Writes a day range as a short localized line and picks a type size that fits it. The constructor
 * takes the locale's patterns from a process-wide cache, builds one ICU formatter per pattern and
 * works out whether the day comes first. text() then chooses the wording by how far apart the two
 * days are, and line() measures that wording and shrinks or shortens it until it fits or the
 * smallest size is reached.
 */
#include "datepicker/selection/RangeText.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/IcuSupport.h"

#include "platform/TextMeasurer.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <QHash>
#include <QMutex>

#include <array>
#include <cmath>

namespace {

constexpr int kFormatCount = 6;
// Indexes kTemplates and both forms arrays, so the order here must match the templates and
// kFormatCount their number.
enum Form { Long, Short, DayMonth, Year, Day, ShortDayMonth };
const char* const kTemplates[kFormatCount] = {"MMMM d yyyy", "MMM d yyyy", "MMMM d", "yyyy", "d", "MMM d"};

// The patterns of a locale: the generator is costly to make, so each locale's are made once.
struct Patterns
{
    std::array<icu::UnicodeString, kFormatCount> forms;
    icu::UnicodeString longStyle;
};

Patterns patternsFor(const QLocale& locale)
{
    static QMutex mutex;
    static QHash<QString, Patterns> cache;
    const QString key = locale.name();
    // Held while the patterns are made, so a locale is generated once even if two threads ask
    // together. The result is returned by value and does not depend on the cache afterwards.
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    Patterns p;
    const icu::Locale icuLocale = IcuSupport::icuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    for (int i = 0; i < kFormatCount; ++i) {
        UErrorCode s = U_ZERO_ERROR;
        if (generator && U_SUCCESS(status))
            p.forms[size_t(i)] = generator->getBestPattern(icu::UnicodeString(kTemplates[i]), s);
        // The template is itself a valid date pattern, so when ICU fails the text is still
        // readable, though not in the locale's order.
        if (!generator || U_FAILURE(status) || U_FAILURE(s) || p.forms[size_t(i)].isEmpty())
            p.forms[size_t(i)] = icu::UnicodeString(kTemplates[i]);
    }
    std::unique_ptr<icu::DateFormat> longStyle(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icuLocale));
    // If the style is not a SimpleDateFormat the pattern stays empty, and the constructor then
    // leaves m_dayFirst false.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(longStyle.get()))
        simple->toPattern(p.longStyle);
    cache.insert(key, p);
    return p;
}

} // namespace

struct RangeText::Formats
{
    std::array<std::unique_ptr<icu::SimpleDateFormat>, kFormatCount> forms;
};

RangeText::RangeText(const QLocale& locale, const Calendar& calendar)
    : m_formats(std::make_unique<Formats>()), m_calendar(calendar)
{
    const Patterns p = patternsFor(locale);
    const icu::Locale icuLocale = IcuSupport::icuLocale(locale);
    for (int i = 0; i < kFormatCount; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(p.forms[size_t(i)], icuLocale, status);
        // A formatter that could not be made stays null, and formatWith answers an empty string
        // for it.
        if (U_SUCCESS(status))
            m_formats->forms[size_t(i)] = std::move(format);
    }
    // What the long date style writes first: a day or a year (digits) counts as the day
    // first, a month or a weekday name as the month first.
    bool quoted = false;
    // Finds the first pattern letter outside quotes, as quoted text is literal: "d. MMMM y" stops
    // at d and counts as day first, "MMMM d, y" stops at M and does not. A doubled quote flips the
    // flag twice and so changes nothing.
    for (const QChar c : IcuSupport::toQString(p.longStyle)) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            continue;
        m_dayFirst = c == u'd' || c == u'y' || c == u'u';
        break;
    }
}

RangeText::~RangeText() = default;

namespace {

QString formatWith(const std::unique_ptr<icu::SimpleDateFormat>& format, const Calendar& calendar, Date date)
{
    return format ? IcuSupport::format(*format, calendar, date) : QString();
}

} // namespace

QString RangeText::longDate(Date date) const { return formatWith(m_formats->forms[Long], m_calendar, date); }
QString RangeText::shortDate(Date date) const { return formatWith(m_formats->forms[Short], m_calendar, date); }
QString RangeText::dayAndMonth(Date date) const { return formatWith(m_formats->forms[DayMonth], m_calendar, date); }
QString RangeText::year(Date date) const { return formatWith(m_formats->forms[Year], m_calendar, date); }
QString RangeText::day(Date date) const { return formatWith(m_formats->forms[Day], m_calendar, date); }
QString RangeText::shortDayAndMonth(Date date) const
{
    return formatWith(m_formats->forms[ShortDayMonth], m_calendar, date);
}

QFont RangeText::fontOfSize(const QFont& regularFont, double size)
{
    QFont font = regularFont;
    // pixelSize() is -1 for a font set in points. Pixel sizes are whole, so 10.5 becomes 11 and a
    // half step may leave the width unchanged.
    if (regularFont.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(size))));
    else
        font.setPointSizeF(size);
    return font;
}

QString RangeText::text(HVDate start, HVDate end, Date now, qint64 newDayHour, bool shortMonths) const
{
    // Tested first, so that the two all-time marker values are never formatted as dates.
    if (start == HVDateRange::kAllTimeStart && end == HVDateRange::kAllTimeEnd)
        return QStringLiteral("all time");
    const Date S = DateAdditions::noonOfDayFromHVDate(start, m_calendar);
    const Date E = DateAdditions::noonOfDayFromHVDate(end, m_calendar);
    const auto full = [&](Date date) { return shortMonths ? shortDate(date) : longDate(date); };
    const auto dayMonth = [&](Date date) { return shortMonths ? shortDayAndMonth(date) : dayAndMonth(date); };
    switch (DateAdditions::isSameXAs(S, E, m_calendar)) {
    case 0: {
        QString text = QStringLiteral("%1  -  %2").arg(full(S), full(E));
        // Two dates like "September 30, 2023" have 18 characters each and the separator 5, which
        // makes 41 and switches to short months.
        if (text.size() >= kLongTextLength)
            text = QStringLiteral("%1  -  %2").arg(shortDate(S), shortDate(E));
        return text;
    }
    case 1:
        // The year is written once, with the last day.
        return QStringLiteral("%1 - %2").arg(dayMonth(S), full(E));
    case 2: {
        if (m_dayFirst) {
            const QString last = full(E);
            // The dot is looked for in the formatted last day, so that the first day gets one in
            // the same style: "3.-14. März 2024".
            return (last.contains(u'.') ? QStringLiteral("%1.-%2") : QStringLiteral("%1-%2")).arg(day(S), last);
        }
        return QStringLiteral("%1-%2").arg(dayMonth(S), QStringLiteral("%1, %2").arg(day(E), year(E)));
    }
    default: {
        // The day's bounds follow newDayHour instead of midnight, so shortly after midnight the
        // day before can still read "today".
        const Date first = DateAdditions::beginningOfDayWithHourCutoff(S, newDayHour, m_calendar);
        const Date last = DateAdditions::endOfDayWithHourCutoff(E, newDayHour, m_calendar);
        if (first <= now && now <= last)
            return QStringLiteral("today");
        return full(E);
    }
    }
}

RangeText::Line RangeText::line(HVDate start, HVDate end, Date now, qint64 newDayHour, const TextMeasurer& measurer,
                                const QFont& regularFont, double room) const
{
    const auto widthAt = [&](const QString& text, double size) {
        return measurer.widthOfString(text, fontOfSize(regularFont, size));
    };
    Line line{text(start, end, now, newDayHour, false), false, kRegularPointSize};
    const bool allTime = start == HVDateRange::kAllTimeStart && end == HVDateRange::kAllTimeEnd;
    // All time is excluded before its marker values are turned into dates. The result 0 is the
    // same case for which text() writes both years.
    const bool twoYears = !allTime
                          && DateAdditions::isSameXAs(DateAdditions::noonOfDayFromHVDate(start, m_calendar),
                                                      DateAdditions::noonOfDayFromHVDate(end, m_calendar), m_calendar)
                                 == 0;
    // Two years apart and wider than the designed width: the small type.
    if (twoYears && widthAt(line.text, kRegularPointSize) > kMaxRegularWidth)
        line.size = kSmallPointSize;
    // With the default infinite room the line always returns here, so only the 225 limit can make
    // it small.
    if (widthAt(line.text, line.size) <= room) {
        line.small = line.size < kRegularPointSize;
        return line;
    }
    // Wider than the room it has: the small type, then short month names, then smaller type
    // still, down to the smallest.
    line.size = kSmallPointSize;
    if (widthAt(line.text, line.size) > room) {
        const QString shorter = text(start, end, now, newDayHour, true);
        // Short names are taken only if they really measure narrower; in some locales or months
        // they save nothing.
        if (widthAt(shorter, line.size) < widthAt(line.text, line.size))
            line.text = shorter;
        // Goes 11, 10.5 and so on down to 8 and stops there, even if the text is still wider than
        // the room.
        while (line.size - 0.5 >= kSmallestPointSize && widthAt(line.text, line.size) > room)
            line.size -= 0.5;
    }
    line.small = true;
    return line;
}
