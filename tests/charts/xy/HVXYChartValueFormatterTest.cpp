// The value labels' long and short duration texts, and the value axis's whole hours.
#include "charts/xy/HVXYChartValueFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(HVXYChartValueFormatter, LongTextInWideColumnsShortOtherwiseNoneForNothing)
{
    struct Case
    {
        double seconds;
        double columnWidth;
        const char* text;
    };
    // The long form needs a column wider than 55: 5400 s reads "1:30" at 55 and "1h 30m" at 55.5.
    // Seconds round to the nearest minute, so 89 gives 1 minute and 90 gives 2. Only zero,
    // negative and NaN give no text; 29 s still reads as zero minutes.
    const Case cases[] = {
        {0, 80, ""},          {-60, 80, ""},        {std::nan(""), 80, ""}, {5400, 80, "1h 30m"},
        {5400, 0, "1:30"},    {3900, 30, "1:05"},   {29, 80, "0h 0m"},      {30, 80, "0h 1m"},
        {89, 80, "0h 1m"},    {90, 80, "0h 2m"},    {29, 55, "0:00"},       {30, 55, "0:01"},
        {5400, 55, "1:30"},   {5400, 55.5, "1h 30m"}, {360000, 56, "100h 0m"}, {360000, 20, "100:00"},
    };
    HVXYChartValueFormatter formatter;
    // Until a width is set it is 0, which selects the short form.
    EXPECT_EQ(formatter.columnWidth(), 0);
    for (const Case& c : cases) {
        formatter.setColumnWidth(c.columnWidth);
        EXPECT_EQ(formatter(c.seconds), QString::fromLatin1(c.text)) << c.seconds << " at " << c.columnWidth;
    }
}

TEST(HVYAxisChartValueFormatter, WholeHoursCutTowardZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double seconds;
        const char* text;
    };
    // -1800 s is half an hour below zero and must read "0h", without a minus sign. 1e19 is finite
    // but beyond a signed 64-bit integer, and gives no text, as infinities and NaN do.
    const Case cases[] = {
        {9000, "2h"}, {3599, "0h"}, {-3600, "-1h"}, {-1800, "0h"}, {7199, "1h"}, {0, "0h"},
        {7200.9, "2h"}, {inf, ""}, {-inf, ""}, {std::nan(""), ""}, {1e19, ""},
    };
    const HVYAxisChartValueFormatter formatter;
    for (const Case& c : cases)
        EXPECT_EQ(formatter(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}
