// The texts under the columns of the bar and line charts.
#include "charts/data/HVXAxisChartValueFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Maps an x value to the label of its column, counted from minX, and gives an empty text for
// whatever falls outside the labels.
TEST(HVXAxisChartValueFormatter, TextOfTheColumnAValueFallsInto)
{
    HVXAxisChartValueFormatter formatter;
    EXPECT_EQ(formatter.minX(), 0.0);
    EXPECT_TRUE(formatter.labelArray().isEmpty());
    EXPECT_EQ(formatter.stringForValue(0), QString());

    formatter.setMinX(10);
    formatter.setLabelArray({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        const char* text;
    };
    // The offset from minX is cut towards zero: 11.7 gives 1.7, so column 1, and 9.5 gives -0.5,
    // so still column 0. The last value's offset does not fit in 64 signed bits.
    const Case cases[] = {
        {10, "A"},   {11.7, "B"}, {12, "C"},      {12.99, "C"},  {13, ""},   {9, ""},
        {9.5, "A"},  {-1e300, ""}, {1e300, ""},    {inf, ""},     {-inf, ""}, {std::nan(""), ""},
        {10 + 9.3e18, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatter(c.value), QString::fromLatin1(c.text)) << c.value;
}
