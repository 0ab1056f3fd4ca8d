/*
 * Builds a bar chart's x-axis texts and highlight lines from a first day number, a column count
 * and a column width. generateXAxisLabels picks one builder by period, and each builder appends
 * exactly one label per column, empty where the date is out of range, so labels and columns share
 * their index. Only daily charts get limit lines, which weekendBands can pair into ranges. The
 * other functions translate the stored highlight setting.
 */
#include "charts/bar/BarChartLabels.h"

#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"
#include "util/dates/IcuSupport.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <memory>
#include <optional>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Texts of civil days by one date pattern of the locale, in GMT at noon (day numbers are
// already local days). Made once per labelling.
class DayFormatter
{
public:
    DayFormatter(const QString& pattern, const QLocale& locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_format = std::make_unique<icu::SimpleDateFormat>(IcuSupport::toUnicodeString(pattern),
                                                           IcuSupport::icuLocale(locale), status);
        // Without a usable pattern there is no formatter, and text() then returns an empty string
        // for each day.
        if (U_FAILURE(status)) {
            m_format.reset();
            return;
        }
        m_format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString("GMT")));
        // Gregorian whatever the locale's own calendar.
        status = U_ZERO_ERROR;
        // This calendar replaces the one that just received GMT, so it brings a GMT zone of its
        // own. adoptCalendar takes ownership; only a calendar that failed to build is deleted
        // here.
        auto* gregorian = new icu::GregorianCalendar(icu::TimeZone::createTimeZone(icu::UnicodeString("GMT")),
                                                     IcuSupport::icuLocale(locale), status);
        if (U_SUCCESS(status))
            m_format->adoptCalendar(gregorian);
        else
            delete gregorian;
    }
    QString text(qint64 day) const
    {
        if (!m_format)
            return {};
        icu::UnicodeString out;
        // ICU counts milliseconds from the start of 1970: day 1 becomes (86400 + 43200) × 1000 =
        // 129,600,000, noon on 2 January.
        m_format->format((double(day) * kSecondsPerDay + kSecondsPerDay / 2) * 1000.0, out);
        return IcuSupport::toQString(out);
    }

private:
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};

struct Civil
{
    qint64 year;
    int month;
    int day;
};

Civil civil(qint64 day)
{
    Civil c{};
    Calendar::civilFromDays(day, c.year, c.month, c.day);
    return c;
}

// Day numbers far outside any calendar make no date.
bool isDay(qint64 day)
{
    return day > -3'000'000 && day < 3'000'000;
}

void daily(const BarChartLabelInput& in, const TextMeasurer& measurer, BarChartLabels& out)
{
    const qint64 e = in.firstDay;
    const qsizetype n = in.columns;
    const double c = in.columnWidth;
    const DayFormatter monthLine(QStringLiteral("MMMM, yyyy"), in.locale);
    // The seven weekday abbreviations, made when the columns are wide enough for them.
    std::array<std::optional<QString>, 8> weekdayNames;
    DayFormatter weekday(QStringLiteral("ccc"), in.locale);
    out.labels.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 day = e + i;
        const int wd = Calendar::weekdayOfDays(day);
        if (n >= 3) {
            // Weekdays run from 1 (Sunday) to 7 (Saturday). Weekend lines alternate between
            // opening on Saturday and closing on Monday, and a chart that begins on a Sunday opens
            // its first pair there. If day 5 is that Sunday, the lines are 5, 6, 11, 13 and so on.
            if (in.highlight == BarChartHighlight::Weeks && i > 0 && wd == in.calendar.firstWeekday())
                out.limitLines.append(double(day));
            else if (in.highlight == BarChartHighlight::Weekends
                     && ((i == 0 && (wd == 7 || wd == 1)) || (i > 0 && (wd == 7 || wd == 2))))
                out.limitLines.append(double(day));
        }
        if (!isDay(day)) {
            out.labels.append(QString());
            continue;
        }
        const Civil date = civil(day);
        QString text = QString::number(date.day);
        if (c > 56.0) {
            std::optional<QString>& name = weekdayNames[wd];
            if (!name)
                name = weekday.text(day);
            // An abbreviation ending in a dot takes just a space ("Mo. 5"), others a comma ("Mon,
            // 5").
            text = name->endsWith(QLatin1Char('.')) ? *name + QLatin1Char(' ') + text
                                                     : *name + QStringLiteral(", ") + text;
        }
        bool withMonth = date.day == 1;
        QString month;
        if (i == 0) {
            month = monthLine.text(day);
            // The first column shows its month only if the text plus 25 fits into the days left of
            // that month, even when it is the 1st. On 28 April 3 days remain (30 - 28 + 1), so at
            // width 40 the total must stay below 120.
            const int remaining = Calendar::daysInMonth(date.year, date.month) - date.day + 1;
            withMonth = measurer.widthOfString(month, in.monthFont) + 25.0 < remaining * c;
        } else if (withMonth) {
            month = monthLine.text(day);
        }
        out.labels.append(withMonth ? text + QLatin1Char('\n') + month : text);
    }
    // This line lies 100 days before the first column and comes last, so in Weeks mode the list is
    // never empty, but it is not in ascending order either.
    if (in.highlight == BarChartHighlight::Weeks)
        out.limitLines.append(double(e - 100));
}

void weekly(const BarChartLabelInput& in, BarChartLabels& out)
{
    const qsizetype n = in.columns;
    out.font = in.columnWidth < 45.0 ? BarChartLabels::Font::Small : BarChartLabels::Font::Regular;
    const DayFormatter monthLine(QStringLiteral("MMMM, yyyy"), in.locale);
    // Week numbers by the calendar's rule, on civil days (noon in GMT).
    const Calendar weeks(QTimeZone::utc(), in.calendar.firstWeekday(), in.calendar.minimumDaysInFirstWeek());
    // Steps back to the first day of the week: a Wednesday (4) in weeks starting on Monday (2)
    // gives (4 - 2 + 7) % 7 = 2. The + 7 keeps a Sunday from going negative: (1 - 2 + 7) % 7 = 6.
    const int back = (Calendar::weekdayOfDays(in.firstDay) - in.calendar.firstWeekday() + 7) % 7;
    qint64 first = in.firstDay - back;
    out.labels.reserve(n);
    for (qsizetype i = 0; i < n; ++i, first += 7) {
        if (!isDay(first) || !isDay(first + 6)) {
            out.labels.append(QString());
            continue;
        }
        const int s = civil(first).day;
        const int t = civil(first + 6).day;
        const int k = weeks.weekOfYear(Date::fromTimeIntervalSince1970(double(first) * kSecondsPerDay + 43200.0));
        QString label = QStringLiteral("w ") + QString::number(k);
        // The week's last day names the month, so a week from 29 January to 4 February says
        // February.
        const auto month = [&] { return QLatin1Char('\n') + monthLine.text(first + 6); };
        // A last day of 7 or later means the whole week lies in one month. A first column outside
        // 7 to 17 can still get its month from the branches below.
        if (i == 0 && t >= 7 && t <= 17)
            label += month();
        else if (k == 1) {
            // Ending on the 7th means week 1 starts on 1 January; ending earlier, it spans the new
            // year and gets the suffix too. Ending later, it gets no month, because January began
            // in the week before.
            if (t == 7)
                label += month();
            else if (t < 7)
                label += month() + QStringLiteral("mmm");
        } else if ((s == 1 || t < s) && i < n - 2) {
            // A last day smaller than the first shows that the month changed within the week. The
            // last two columns are left out: of 10 columns, index 7 is the last that can get a
            // month here.
            label += month();
            if (s != 1 && i > 0)
                label += QStringLiteral("mmm");
        }
        out.labels.append(label);
    }
}

void monthly(const BarChartLabelInput& in, BarChartLabels& out)
{
    const DayFormatter name(in.columnWidth > 80.0 ? QStringLiteral("MMMM") : QStringLiteral("MMM"), in.locale);
    const DayFormatter year(QStringLiteral("yyyy"), in.locale);
    if (!isDay(in.firstDay)) {
        for (qsizetype i = 0; i < in.columns; ++i)
            out.labels.append(QString());
        return;
    }
    const Civil start = civil(in.firstDay);
    // Counting in whole months lets the year roll over by division: November 2023 is 2023 × 12 +
    // 10 = 24286, and two columns later 24288 / 12 = 2024 with remainder 0, which is January.
    qint64 months = start.year * 12 + (start.month - 1);
    out.labels.reserve(in.columns);
    for (qsizetype i = 0; i < in.columns; ++i, ++months) {
        const qint64 y = months / 12;
        const int m = int(months % 12) + 1;
        const qint64 seventh = Calendar::daysFromCivil(y, m, 7);
        if (!isDay(seventh)) {
            out.labels.append(QString());
            continue;
        }
        QString label = name.text(seventh);
        if (m == 1 || (i == 0 && in.columnWidth >= 60.0))
            label += QLatin1Char('\n') + year.text(seventh);
        out.labels.append(label);
    }
}

void yearly(const BarChartLabelInput& in, BarChartLabels& out)
{
    const qint64 first = isDay(in.firstDay) ? civil(in.firstDay).year : 0;
    out.labels.reserve(in.columns);
    for (qsizetype i = 0; i < in.columns; ++i)
        out.labels.append(isDay(in.firstDay) ? QString::number(first + i) : QString());
}

} // namespace

qsizetype BarChartLabels::memoryBytes() const
{
    // Counts reserved capacity, not the used length, and adds a flat 16 per label. Qt strings can
    // share a buffer, and a shared one is still counted in full.
    qsizetype bytes = sizeof(*this) + labels.capacity() * qsizetype(sizeof(QString))
                      + limitLines.capacity() * qsizetype(sizeof(double));
    for (const QString& label : labels)
        bytes += label.capacity() * qsizetype(sizeof(QChar)) + 16;
    return bytes;
}

namespace BarChartLabelling {

BarChartLabels generateXAxisLabels(const BarChartLabelInput& input, const TextMeasurer& measurer)
{
    BarChartLabels out;
    if (input.columns <= 0) {
        // Gives the same line that daily() appends at its end, so a chart without columns has it
        // as well.
        if (input.period == ChartPeriod::Daily && input.highlight == BarChartHighlight::Weeks)
            out.limitLines.append(double(input.firstDay - 100));
        return out;
    }
    switch (input.period) {
    case ChartPeriod::Daily:
        daily(input, measurer, out);
        break;
    case ChartPeriod::Weekly:
        weekly(input, out);
        break;
    case ChartPeriod::Monthly:
        monthly(input, out);
        break;
    case ChartPeriod::Yearly:
        yearly(input, out);
        break;
    }
    return out;
}

BarChartHighlight highlightFromStoredValue(const QString& value)
{
    if (value == BarChartHighlightKey::Weeks)
        return BarChartHighlight::Weeks;
    if (value == BarChartHighlightKey::Weekends)
        return BarChartHighlight::Weekends;
    // Unknown text also ends up here, so an unexpected stored value switches highlighting off.
    return BarChartHighlight::None;
}

QString storedValueOfHighlight(BarChartHighlight highlight)
{
    switch (highlight) {
    case BarChartHighlight::Weeks:
        return BarChartHighlightKey::Weeks;
    case BarChartHighlight::Weekends:
        return BarChartHighlightKey::Weekends;
    case BarChartHighlight::None:
        break;
    }
    return BarChartHighlightKey::None;
}

BarChartHighlight barChartBackgroundHighlight()
{
    const QVariant value = UserDefaults::standard().objectForKey(BarChartHighlightKey::Key);
    // A stored value that is not a string counts as None and is not converted to text first.
    return value.metaType().id() == QMetaType::QString ? highlightFromStoredValue(value.toString())
                                                        : BarChartHighlight::None;
}

QList<std::pair<double, double>> weekendBands(const QList<double>& lines, double endX)
{
    QList<std::pair<double, double>> bands;
    for (qsizetype i = 0; i < lines.size(); i += 2)
        bands.append({lines.at(i) - 0.5, i + 1 < lines.size() ? lines.at(i + 1) - 0.5 : endX});
    return bands;
}

} // namespace BarChartLabelling
