// The line chart's pure rules: the weighted moving average, when an average is drawn, the
// value axis's top, the pop-up's items and the custom field's text.
#include "charts/line/LineChartDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct AverageCase
{
    const char* name;
    QList<double> totals;
    qint64 period;
    QList<double> expected;
};

TEST(LineChartAverage, WeightsTheLastDaysOfEachWindow)
{
    const AverageCase cases[] = {
        // The worked example: windows of 1, 2 and 3 days at the start of the range.
        {"three days, period 7", {3600, 0, 7200}, 7, {3600, 900, 4400}},
        // Full windows of 2: (1·a + 3·b) / 4.
        {"period 2", {400, 800, 0, 0}, 2, {400, 700, 200, -1}},
        // A window whose days hold no time gives −1; one with time again gives a value.
        {"empty windows", {0, 0, 3600, 0}, 2, {-1, -1, 2700, 900}},
        // A period longer than the range averages over all days so far.
        {"period longer than the range", {100, 200, 300}, 1000, {100, 175, 2200.0 / 9.0}},
        // A period of 1 is the day itself.
        {"period 1", {5, 0, 7}, 1, {5, -1, 7}},
        {"no days", {}, 7, {}},
    };
    for (const AverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> got = LineChartDrawing::weightedMovingAverage(c.totals, c.period);
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got.at(i), c.expected.at(i)) << "day " << i;
    }
}

TEST(LineChartAverage, SumsInWindowOrderWithoutRounding)
{
    // Four days at period 4: (1·1 + 3·2 + 5·3 + 7·4) / 16 = 50 / 16.
    const QList<double> got = LineChartDrawing::weightedMovingAverage({1, 2, 3, 4}, 4);
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got.at(3), 50.0 / 16.0);
    // A sum that is not exactly 0 is a value, however small.
    EXPECT_EQ(LineChartDrawing::weightedMovingAverage({1e-300, 0}, 2).at(1), 1e-300 / 4.0);
}

TEST(LineChartAverage, NoneForAPeriodBelowOne)
{
    for (qint64 period : {0LL, -1LL, -30LL})
        EXPECT_TRUE(LineChartDrawing::weightedMovingAverage({1, 2, 3}, period).isEmpty()) << period;
}

TEST(LineChartAverage, DrawnForAPositivePeriodOverTwoDaysOrMore)
{
    struct Case
    {
        qint64 period;
        qsizetype days;
        bool drawn;
    } const cases[] = {{7, 2, true}, {7, 1, false}, {7, 0, false}, {1, 5, true}, {0, 5, false}, {-3, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LineChartDrawing::drawsAverage(c.period, c.days), c.drawn) << c.period << " " << c.days;
}

TEST(LineChartAverage, ValueAxisLeavesThirtyThreePointsAboveTheHighestValue)
{
    struct Case
    {
        double highest;
        double plot;
        double top;
    } const cases[] = {
        // h − 20 = 300: 3600 × 300 / 267.
        {3600, 300, 3600.0 * 300.0 / 267.0},
        // The guard: a plot of 33 points or less shows the highest value at the top.
        {3600, 33, 3600},
        {3600, 10, 3600},
        // Nothing above 0: the axis spans one unit.
        {0, 300, 1},
    };
    for (const Case& c : cases) {
        const double top = LineChartDrawing::valueAxisMaximum(c.highest, c.plot);
        EXPECT_DOUBLE_EQ(top, c.top) << c.highest << " over " << c.plot;
        if (c.highest > 0 && c.plot > 34) {
            // The highest value stands 33 points under the top.
            EXPECT_NEAR(c.plot - c.highest / top * c.plot, 33.0, 1e-9);
        }
    }
}

TEST(LineChartAverage, PopUpItemsStandForDays)
{
    struct Case
    {
        qint64 period;
        int index;
    } const cases[] = {{0, 0}, {7, 1}, {30, 2}, {14, 3}, {1, 3}, {-5, 3}, {365, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(LineChartDrawing::popUpIndexForPeriod(c.period), c.index) << c.period;
    EXPECT_EQ(LineChartDrawing::periodForPopUpIndex(0, 14), 0);
    EXPECT_EQ(LineChartDrawing::periodForPopUpIndex(1, 14), 7);
    EXPECT_EQ(LineChartDrawing::periodForPopUpIndex(2, 14), 30);
    EXPECT_EQ(LineChartDrawing::periodForPopUpIndex(3, 14), 14);
    EXPECT_EQ(LineChartDrawing::periodForPopUpIndex(3, 0), 0);
}

TEST(LineChartAverage, CustomFieldTakesWholeNumbersOnly)
{
    struct Case
    {
        const char* text;
        std::optional<qint64> period;
    } const cases[] = {
        {"14", 14}, {" 21 ", 21}, {"0", 0}, {"-3", -3}, {"+5", 5},
        {"", std::nullopt}, {"abc", std::nullopt}, {"7 days", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineChartDrawing::parseCustomPeriod(QString::fromUtf8(c.text)), c.period) << c.text;
}

}  // namespace
