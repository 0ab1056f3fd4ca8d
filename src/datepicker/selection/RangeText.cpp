#include "datepicker/selection/RangeText.h"

#include "util/DateAdditions.h"
#include "util/IcuSupport.h"

#include "platform/TextMeasurer.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <QHash>
#include <QMutex>

#include <array>

namespace {

constexpr int kFormatCount = 5;
enum Form { Long, Short, DayMonth, Year, Day };
const char* const kTemplates[kFormatCount] = {"MMMM d yyyy", "MMM d yyyy", "MMMM d", "yyyy", "d"};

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
        if (!generator || U_FAILURE(status) || U_FAILURE(s) || p.forms[size_t(i)].isEmpty())
            p.forms[size_t(i)] = icu::UnicodeString(kTemplates[i]);
    }
    std::unique_ptr<icu::DateFormat> longStyle(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icuLocale));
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
        if (U_SUCCESS(status))
            m_formats->forms[size_t(i)] = std::move(format);
    }
    // What the long date style writes first: a day or a year (digits) counts as the day
    // first, a month or a weekday name as the month first.
    bool quoted = false;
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

RangeText::Line RangeText::line(HVDate start, HVDate end, Date now, qint64 newDayHour, const TextMeasurer& measurer,
                                const QFont& regularFont) const
{
    if (start == HVDateRange::kAllTimeStart && end == HVDateRange::kAllTimeEnd)
        return {QStringLiteral("all time"), false};
    const Date S = DateAdditions::noonOfDayFromHVDate(start, m_calendar);
    const Date E = DateAdditions::noonOfDayFromHVDate(end, m_calendar);
    switch (DateAdditions::isSameXAs(S, E, m_calendar)) {
    case 0: {
        QString text = QStringLiteral("%1  -  %2").arg(longDate(S), longDate(E));
        if (text.size() >= kLongTextLength)
            text = QStringLiteral("%1  -  %2").arg(shortDate(S), shortDate(E));
        return {text, measurer.widthOfString(text, regularFont) > kMaxRegularWidth};
    }
    case 1:
        return {QStringLiteral("%1 - %2").arg(dayAndMonth(S), longDate(E)), false};
    case 2: {
        if (m_dayFirst) {
            const QString last = longDate(E);
            return {(last.contains(u'.') ? QStringLiteral("%1.-%2") : QStringLiteral("%1-%2")).arg(day(S), last), false};
        }
        return {QStringLiteral("%1-%2").arg(dayAndMonth(S), QStringLiteral("%1, %2").arg(day(E), year(E))), false};
    }
    default: {
        const Date first = DateAdditions::beginningOfDayWithHourCutoff(S, newDayHour, m_calendar);
        const Date last = DateAdditions::endOfDayWithHourCutoff(E, newDayHour, m_calendar);
        if (first <= now && now <= last)
            return {QStringLiteral("today"), false};
        return {longDate(E), false};
    }
    }
}
