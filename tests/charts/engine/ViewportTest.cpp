// The viewport's mapping between x values and pixels, its exact programmatic zoom and its
// bounded gestures.
#include "charts/engine/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 100 columns from x 0 on a plot 800 wide at x 50, margin 30, zoomed to columns of 16.
Viewport hundredColumns()
{
    Viewport v;
    v.plot = QRectF(50, 0, 800, 300);
    v.margin = 30;
    v.columns = 100;
    v.lowX = -0.5;
    v.scale = 2.0;
    v.minimumScale = 0.925;
    return v;
}

}  // namespace

TEST(Viewport, MapsValuesAndPixelsBothWays)
{
    Viewport v = hundredColumns();
    EXPECT_DOUBLE_EQ(v.columnWidth(), 16);
    EXPECT_DOUBLE_EQ(v.pixelForX(-0.5), 80);
    EXPECT_DOUBLE_EQ(v.pixelForX(0), 88);
    v.translation = -160;
    EXPECT_DOUBLE_EQ(v.xForPixel(v.pixelForX(42.25)), 42.25);
    EXPECT_DOUBLE_EQ(v.lowestVisibleX(), -0.5 + (160 - 30) / 16.0);
}

TEST(Viewport, MovesAndScrollsWithinTheContent)
{
    Viewport v = hundredColumns();
    v.moveViewToX(10);
    EXPECT_DOUBLE_EQ(v.lowestVisibleX(), 10);
    // Home and End: far beyond either end stops at it.
    v.translateBy(1e10);
    EXPECT_EQ(v.translation, 0);
    v.translateBy(-1e10);
    EXPECT_DOUBLE_EQ(v.translation, 800 - (1600 + 60));
    EXPECT_DOUBLE_EQ(v.pixelForX(99.5) + v.margin, v.plot.right());
    v.translateBy(std::nan(""));
    EXPECT_DOUBLE_EQ(v.translation, -860);
    v.moveViewToX(-100);
    EXPECT_EQ(v.translation, 0);
}

TEST(Viewport, ProgrammaticZoomSetsTheFactorOrRefusesIt)
{
    struct Case
    {
        double factor;
        bool taken;
    };
    const Case cases[] = {
        {0.5, true}, {40, true}, {0, false}, {-1, false}, {std::nan(""), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        Viewport v = hundredColumns();
        EXPECT_EQ(v.setScale(c.factor, v.plot.left()), c.taken) << c.factor;
        EXPECT_EQ(v.scale, c.taken ? c.factor : 2.0) << c.factor;
        EXPECT_TRUE(std::isfinite(v.translation)) << c.factor;
    }
}

TEST(Viewport, GestureZoomKeepsTheValueUnderThePointerAndStaysInRange)
{
    Viewport v = hundredColumns();
    v.translation = -400;
    const double px = 450;
    const double under = v.xForPixel(px);
    ASSERT_TRUE(v.zoomBy(1.5, px));
    EXPECT_DOUBLE_EQ(v.scale, 3.0);
    EXPECT_NEAR(v.xForPixel(px), under, 1e-9);

    // Out: no further than the fitted factor. In: no wider than 300-point columns.
    v.zoomBy(1e-6, px);
    EXPECT_DOUBLE_EQ(v.scale, 0.925);
    EXPECT_FALSE(v.zoomBy(0.5, px));
    v.zoomBy(1e6, px);
    EXPECT_DOUBLE_EQ(v.columnWidth(), 300);
    EXPECT_FALSE(v.zoomBy(std::nan(""), px));
    EXPECT_FALSE(v.zoomBy(-2, px));
}
