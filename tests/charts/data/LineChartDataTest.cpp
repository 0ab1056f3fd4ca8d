// The line chart's day totals.
#include "ChartDataFixture.h"

using namespace ChartComputations;

// Checks which days the line chart covers, what each day adds up to, and how rounding and bad
// durations change the totals. Each test adjusts the fixture's tasks or a request, calls
// getLineChartData and compares the result, mostly as the text from describe(), which lists
// "column:minutes" for the days that have time. The last test also asks the bar chart, which must
// cover the same days.
class LineChartDataTest : public ChartDataFixture
{
};

TEST_F(LineChartDataTest, DayTotalsOfTheChartedDays)
{
    struct Case
    {
        const char* name;
        qint64 start, end;
        HVShowTasks mode;
        qint64 earliest;
        qsizetype days;
        const char* totals;
    };
    // Day 17176 is 10 January 2017. An inverted or open-ended range falls back to the span of the
    // data, 10 to 13 January, hence four columns; 12 to 13 January is taken as given and column 0
    // is then the 12th.
    const Case cases[] = {
        {"all time", 0, 99999999, HVShowTasks::Current, 17176, 4, "0:60 2:30 3:10"},
        {"two tasks on one day add up", 0, 99999999, HVShowTasks::All, 17176, 4, "0:80 2:30 3:10"},
        {"inverted", jan(13), jan(12), HVShowTasks::Current, 17176, 4, "0:60 2:30 3:10"},
        {"end open", jan(12), 99999999, HVShowTasks::Current, 17176, 4, "0:60 2:30 3:10"},
        {"custom", jan(12), jan(13), HVShowTasks::Current, 17178, 2, "0:30 1:10"},
        {"thirty days without time", dayNumber(2017, 2, 1), dayNumber(2017, 3, 2), HVShowTasks::Current,
         dayNumber(2017, 2, 1), 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request(c.start, c.end);
        r.queryState.showTasks = c.mode;
        const LineChartData data = getLineChartData(context(), r);
        EXPECT_EQ(data.earliestHVDate, c.earliest);
        EXPECT_EQ(data.numberOfColumns(), c.days);
        EXPECT_EQ(describe(data), QString::fromLatin1(c.totals));
        // Thirty empty columns still count as no data: the flag follows the time found, not the
        // number of days.
        EXPECT_EQ(data.dataAvailable, *c.totals != '\0');
    }
}

TEST_F(LineChartDataTest, AllTimeWithoutDataIsOneEmptyDayToday)
{
    ChartRequest r = request();
    r.queryState.selectionState = HVSelectionState::NoTask;
    const LineChartData data = getLineChartData(context(), r);
    EXPECT_EQ(data.dayTotals, QList<double>{0.0});
    EXPECT_EQ(data.earliestHVDate, r.today);
    EXPECT_FALSE(data.dataAvailable);
    EXPECT_FALSE(data.hasRoundedTimes);
    EXPECT_EQ(data.totalTime, 0.0);
}

TEST_F(LineChartDataTest, RoundingAndBadSets)
{
    t->setRounding(115);
    setOf(a2, jan(12))->setDurationExcludingRunningTimings(-1.0);
    struct Case
    {
        bool roundingEnabled, dontUseRounding;
        const char* totals;
        bool hasRoundedTimes;
    };
    // T's 10 minutes become 15 only when the application rounds and the chart does not opt out.
    // hasRoundedTimes stays true in the last case, although the totals there are plain. A2's
    // negative set is left out of every total, so column 2 is missing while T keeps column 3.
    const Case cases[] = {
        {false, false, "0:60 3:10", false},
        {false, true, "0:60 3:10", false},
        {true, false, "0:60 3:15", true},
        {true, true, "0:60 3:10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roundingEnabled << c.dontUseRounding);
        ChartRequest r = request();
        r.queryState.roundingEnabled = c.roundingEnabled;
        r.dontUseRounding = c.dontUseRounding;
        const LineChartData data = getLineChartData(context(), r);
        EXPECT_EQ(describe(data), QString::fromLatin1(c.totals));
        EXPECT_EQ(data.hasRoundedTimes, c.hasRoundedTimes);
        EXPECT_EQ(data.ignoredTimingSets, 1);
    }
}

TEST_F(LineChartDataTest, TheSpanReachesTheDaysOfHiddenChildren)
{
    // B is archived, so the current tasks' chart shows none of its time; its day still
    // opens the span of its parent's data, which then begins with empty days.
    finished(b, utcDate(2017, 1, 5, 9), utcDate(2017, 1, 5, 10));
    const LineChartData data = getLineChartData(context(), request());
    EXPECT_EQ(data.earliestHVDate, jan(5));
    EXPECT_EQ(data.numberOfColumns(), 9);
    // Columns count from the 5th, so the time of the 10th sits in column 5.
    EXPECT_EQ(describe(data), QStringLiteral("5:60 7:30 8:10"));
    const BarChartData bars = getBarChartData(context(), request());
    EXPECT_EQ(bars.earliestHVDate, jan(5));
    EXPECT_EQ(bars.numberOfColumns(), 9);
}
