// The bar chart's labels and highlight lines: one pure function of the period, highlight,
// first day, columns, column width, calendar, locale and measurer, in tables per period.
#include "charts/bar/BarChartLabels.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

// A date as a serial day number, the unit of `firstDay` and of the highlight lines' x values, so
// that adding 7 to it means a week later.
qint64 day(qint64 y, int m, int d)
{
    return Calendar::daysFromCivil(y, m, d);
}

// Calendar and highlight stay at their defaults here, so a test that depends on either sets it on
// the result. The 10-point month font makes each character 5 points wide under the fixed-width
// measurer, which the expected month lines rely on.
BarChartLabelInput input(ChartPeriod period, qint64 first, qsizetype columns, double width)
{
    BarChartLabelInput in;
    in.period = period;
    in.firstDay = first;
    in.columns = columns;
    in.columnWidth = width;
    in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QFont font;
    font.setPointSizeF(10);
    in.monthFont = font;
    return in;
}

BarChartLabels labels(const BarChartLabelInput& in)
{
    static const FixedWidthTextMeasurer measurer;
    return BarChartLabelling::generateXAxisLabels(in, measurer);
}

} // namespace

TEST(BarChartLabels, Daily)
{
    struct Case
    {
        const char* name;
        qint64 first;
        qsizetype columns;
        double width;
        QStringList expected;
    };
    // 2017-01-30 is a Monday; the month text "February, 2017" is 14 × 5 = 70 points wide.
    const Case cases[] = {
        {"bare numbers at 56 points", day(2017, 1, 30), 4, 56.0,
         {"30\nJanuary, 2017", "31", "1\nFebruary, 2017", "2"}},
        {"weekdays above 56 points", day(2017, 1, 30), 3, 56.5,
         {"Mon, 30\nJanuary, 2017", "Tue, 31", "Wed, 1\nFebruary, 2017"}},
        {"first column: the month fits under its days", day(2017, 2, 25), 2, 30.0,
         {"25\nFebruary, 2017", "26"}},
        {"first column: the month does not fit", day(2017, 2, 27), 2, 30.0, {"27", "28"}},
        {"no columns", day(2017, 2, 1), 0, 30.0, {}},
    };
    // The first column's month line needs room up to the month's end, not just up to the last
    // column drawn. From 25 February four days of 30 points give 120, enough for 70 + 25 = 95,
    // although only two columns are asked for; from the 27th two days give 60, and the line is
    // dropped.
    for (const Case& c : cases) {
        EXPECT_EQ(labels(input(ChartPeriod::Daily, c.first, c.columns, c.width)).labels, c.expected) << c.name;
    }
    // Daily labels keep the regular font even at 30 points, a width at which weekly ones turn
    // small.
    EXPECT_EQ(labels(input(ChartPeriod::Daily, day(2017, 1, 1), 1, 30)).font, BarChartLabels::Font::Regular);
}

TEST(BarChartLabels, FirstMonthLineByMeasuredWidth)
{
    // The 25th of a 31-day month with columns of 30 points: the month line only when
    // "January, 2017" (13 units) + 25 is below 7 × 30 = 210 points.
    struct Case
    {
        double pointSize;
        bool monthLine;
    };
    // At 28 points a character is 14 wide: 13 × 14 + 25 = 207, below 210. At 29 it is 14.5 wide:
    // 188.5 + 25 = 213.5, too much.
    for (const Case c : {Case{28.0, true}, Case{29.0, false}}) {
        BarChartLabelInput in = input(ChartPeriod::Daily, day(2017, 1, 25), 2, 30.0);
        in.monthFont.setPointSizeF(c.pointSize);
        EXPECT_EQ(labels(in).labels.first().contains(QStringLiteral("January, 2017")), c.monthLine) << c.pointSize;
    }
}

TEST(BarChartLabels, WeekdayAbbreviationEndingInAFullStop)
{
    BarChartLabelInput in = input(ChartPeriod::Daily, day(2017, 1, 30), 1, 60.0);
    in.locale = QLocale(QLocale::French, QLocale::France);
    // Only the first line is compared, so a month line under it doesn't matter. `value(0)` gives
    // an empty string for an empty list, which then fails the comparison instead of reading out of
    // range.
    const QString label = labels(in).labels.value(0).section(QLatin1Char('\n'), 0, 0);
    // The abbreviation's own full stop takes the place of the comma that English labels have, as
    // in "Mon, 30".
    EXPECT_EQ(label, QStringLiteral("lun. 30")) << label.toStdString();
}

TEST(BarChartLabels, Weekly)
{
    struct Case
    {
        const char* name;
        qint64 first;
        qsizetype columns;
        int firstWeekday;
        int minimumDays;
        QStringList expected;
    };
    // A later column gets the month line when the 1st falls in its week, unless it is one of the
    // last two: week 39 has it as the second of four columns and loses it as the second of three.
    // Week 1 is exempt from that limit. The trailing "mmm" belongs to the compared text and is
    // expected where the 1st falls inside the week (1 October 2017, a Sunday), not where it starts
    // the week (1 May 2017).
    const Case cases[] = {
        // Sunday weeks: 2017-03-05 … 11 holds t = 11 on the first column.
        {"first column ending 7th to 17th", day(2017, 3, 8), 2, 1, 1, {"w 10\nMarch, 2017", "w 11"}},
        // Monday weeks: 2017-05-01 is a Monday; 2017-10-01 a Sunday.
        {"a week starting on the 1st", day(2017, 4, 24), 4, 2, 4, {"w 17", "w 18\nMay, 2017", "w 19", "w 20"}},
        {"a month beginning inside a later week", day(2017, 9, 18), 4, 2, 4,
         {"w 38", "w 39\nOctober, 2017mmm", "w 40", "w 41"}},
        {"no month line in the last two columns", day(2017, 9, 18), 3, 2, 4, {"w 38", "w 39", "w 40"}},
        // ISO weeks: 2014-12-29 … 2015-01-04 is week 1 of 2015.
        {"the year's first week beginning in December", day(2014, 12, 22), 2, 2, 4,
         {"w 52", "w 1\nJanuary, 2015mmm"}},
        {"week 1 in one of the last two columns", day(2014, 12, 29), 1, 2, 4, {"w 1\nJanuary, 2015mmm"}},
    };
    for (const Case& c : cases) {
        BarChartLabelInput in = input(ChartPeriod::Weekly, c.first, c.columns, 50.0);
        // Week numbers depend on both the first weekday and the minimum days, so each row brings
        // its own calendar.
        in.calendar = Calendar(QTimeZone::utc(), c.firstWeekday, c.minimumDays);
        EXPECT_EQ(labels(in).labels, c.expected) << c.name;
    }
    // The limit is exclusive: 44.9 points is small, 45 is already regular.
    EXPECT_EQ(labels(input(ChartPeriod::Weekly, day(2017, 1, 1), 1, 44.9)).font, BarChartLabels::Font::Small);
    EXPECT_EQ(labels(input(ChartPeriod::Weekly, day(2017, 1, 1), 1, 45.0)).font, BarChartLabels::Font::Regular);
}

TEST(BarChartLabels, MonthlyAndYearly)
{
    struct Case
    {
        const char* name;
        ChartPeriod period;
        qint64 first;
        qsizetype columns;
        double width;
        QStringList expected;
    };
    // Columns count calendar months or years from the one holding the first day, so starting on
    // the 31st or in July skips none. The year stands under the first column, if that is at least
    // 60 points wide, and under January.
    const Case cases[] = {
        {"short names at 80 points", ChartPeriod::Monthly, day(2016, 11, 20), 3, 80.0,
         {"Nov\n2016", "Dec", "Jan\n2017"}},
        {"full names above 80 points", ChartPeriod::Monthly, day(2017, 2, 3), 2, 80.5, {"February\n2017", "March"}},
        {"no year under a narrow first column", ChartPeriod::Monthly, day(2017, 3, 31), 1, 59.9, {"Mar"}},
        {"the year under a first column of 60", ChartPeriod::Monthly, day(2017, 3, 31), 1, 60.0, {"Mar\n2017"}},
        {"years", ChartPeriod::Yearly, day(2016, 7, 1), 3, 100.0, {"2016", "2017", "2018"}},
        {"no columns", ChartPeriod::Yearly, day(2016, 7, 1), 0, 100.0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labels(input(c.period, c.first, c.columns, c.width)).labels, c.expected) << c.name;
    }
}

TEST(BarChartLabels, HighlightLines)
{
    struct Case
    {
        const char* name;
        BarChartHighlight highlight;
        qint64 first;
        qsizetype columns;
        QList<qint64> offsets; // line x − first day
    };
    // 2017-01-01 is a Sunday; Sunday weeks.
    const Case cases[] = {
        {"weekends from a Sunday", BarChartHighlight::Weekends, day(2017, 1, 1), 16, {0, 1, 6, 8, 13, 15}},
        {"weekends from a Wednesday", BarChartHighlight::Weekends, day(2017, 1, 4), 6, {3, 5}},
        {"weekends of two columns", BarChartHighlight::Weekends, day(2016, 12, 31), 2, {}},
        {"weeks", BarChartHighlight::Weeks, day(2017, 1, 1), 15, {7, 14, -100}},
        {"weeks of two columns", BarChartHighlight::Weeks, day(2017, 1, 7), 2, {-100}},
        {"weeks without columns", BarChartHighlight::Weeks, day(2017, 1, 7), 0, {-100}},
        {"no highlight", BarChartHighlight::None, day(2017, 1, 1), 15, {}},
    };
    // Weekend lines pair a Saturday with the following Monday; a Sunday start opens with a
    // shortened pair, 0 and 1. Week lines mark later week starts, not the first column's own, and
    // end with one at −100, far left of the chart, even without columns.
    for (const Case& c : cases) {
        BarChartLabelInput in = input(ChartPeriod::Daily, c.first, c.columns, 30.0);
        in.highlight = c.highlight;
        QList<double> expected;
        for (qint64 offset : c.offsets)
            expected.append(double(c.first + offset));
        EXPECT_EQ(labels(in).limitLines, expected) << c.name;
    }
    // Other periods draw no lines.
    BarChartLabelInput weekly = input(ChartPeriod::Weekly, day(2017, 1, 1), 10, 50.0);
    // Not even the line at −100 is expected here.
    weekly.highlight = BarChartHighlight::Weeks;
    EXPECT_TRUE(labels(weekly).limitLines.isEmpty());
}

TEST(BarChartLabels, WeekendBandsPairTheLines)
{
    // Each pair of lines becomes a band moved half a day left: 16 and 18 give 15.5 to 17.5. A last
    // line without a partner, 23, runs to the right edge passed in, 24.5.
    EXPECT_EQ(BarChartLabelling::weekendBands({10, 11, 16, 18, 23}, 24.5),
              (QList<std::pair<double, double>>{{9.5, 10.5}, {15.5, 17.5}, {22.5, 24.5}}));
    EXPECT_TRUE(BarChartLabelling::weekendBands({}, 3).isEmpty());
}

TEST(BarChartLabels, StoredHighlightsTheMenuDoesNotListReadAsNone)
{
    struct Case
    {
        QString stored;
        BarChartHighlight highlight;
    };
    const Case cases[] = {{"highlight weeks", BarChartHighlight::Weeks},
                          {"highlight weekends", BarChartHighlight::Weekends},
                          {"no highlight", BarChartHighlight::None},
                          {"Highlight Weeks", BarChartHighlight::None},
                          {"", BarChartHighlight::None}};
    // The stored text must match exactly, case included; anything else falls back to no highlight.
    for (const Case& c : cases)
        EXPECT_EQ(BarChartLabelling::highlightFromStoredValue(c.stored), c.highlight) << c.stored.toStdString();
}

TEST(BarChartLabels, TenYearsOfDaysStaySmall)
{
    BarChartLabelInput in = input(ChartPeriod::Daily, day(2010, 1, 1), 3650, 60.0);
    in.highlight = BarChartHighlight::Weekends;
    const BarChartLabels out = labels(in);
    // The count is asserted first, since a shortened result would meet the memory bound trivially.
    // One MiB over 3650 columns leaves about 287 bytes for each, weekend lines included.
    ASSERT_EQ(out.labels.size(), 3650);
    EXPECT_LT(out.memoryBytes(), 1024 * 1024);
}
