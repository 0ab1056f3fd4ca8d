// Fitting the columns to the plot, the scroller's knob, the knob's way back to the chart's
// x, the tracking rectangle and the value axis's fitted top.
#include "charts/engine/XYChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Runs the chart geometry on hand-built states, without any widget. XYZoomState holds the column
// count, the data flag and the column width with its lock; Viewport holds the plot, margin, scale
// and translation. setZoom writes its results into both, and knobFor writes the column width back
// into the state, so the tables build a new pair for each case. The scroller test instead carries
// one pair through a sequence of calls, where each step relies on the one before.
constexpr double kInf = std::numeric_limits<double>::infinity();

Viewport plotOf(double width)
{
    Viewport v;
    v.plot = QRectF(0, 0, width, 300);
    return v;
}

XYZoomState barColumns(qsizetype n)
{
    XYZoomState s;
    s.numberOfColumns = n;
    s.dataAvailable = true;
    s.originalLeftRightMargin = 30.0;
    return s;
}

}  // namespace

TEST(XYChartGeometry, SetZoomFitsColumnsBetween30And300Points)
{
    struct Case
    {
        qsizetype n;
        bool locked;
        double lockedWidth;
        double columnWidth;
        double minimumScale;
        double zoom;
        double margin;
        double offset;
    };
    // The plot of 800 less two margins of 30 leaves 740. Ten columns get 74 each, and the scale is
    // 10 × 74 / 800 = 0.925. Forty would get 18.5 and are raised to 30, giving 1.5. Two would get
    // 370 and are cut to 300, and the 200 points left over become margins of 100. The offset is 37
    // where the columns overflow the plot and 28 where they fit.
    const Case cases[] = {
        {10, false, 0, 74, 0.925, 0.925, 30, 28},
        {40, false, 0, 30, 1.5, 1.5, 30, 37},
        {26, false, 0, 30, 0.975, 0.975, 30, 37},
        {2, false, 0, 300, 0.75, 0.75, 100, 28},
        // A width kept by a resize: the zoom follows it, the gestures' floor does not.
        {40, true, 25, 25, 1.5, 1.25, 30, 37},
        // Locked but fitting: the fitted width wins.
        {10, true, 25, 74, 0.925, 0.925, 30, 28},
    };
    for (const Case& c : cases) {
        XYZoomState state = barColumns(c.n);
        state.lockColumnWidth = c.locked;
        // Counts only together with the lock: 40 columns locked at 25 give a scale of 40 × 25 /
        // 800 = 1.25, while the minimum stays at the 1.5 of the fitted width.
        state.columnWidth = c.lockedWidth;
        Viewport v = plotOf(800);
        // Starts from a scale that no case expects, so a scale left untouched cannot pass.
        v.scale = 3.0;
        v.translation = -200;
        ASSERT_TRUE(XYChartGeometry::setZoom(state, v)) << c.n;
        EXPECT_DOUBLE_EQ(state.columnWidth, c.columnWidth) << c.n;
        EXPECT_DOUBLE_EQ(state.minimumScale, c.minimumScale) << c.n;
        EXPECT_DOUBLE_EQ(v.minimumScale, c.minimumScale) << c.n;
        EXPECT_DOUBLE_EQ(v.scale, c.zoom) << c.n;
        EXPECT_DOUBLE_EQ(v.margin, c.margin) << c.n;
        EXPECT_DOUBLE_EQ(v.verticalOffset, c.offset) << c.n;
    }
}

TEST(XYChartGeometry, SetZoomSkipsWithoutDataOrBeforeTheViewIsLaidOut)
{
    struct Case
    {
        const char* what;
        double width;
        qsizetype n;
        bool data;
    };
    // At a width of 60 the two margins leave no room at all, and at 20 the room is negative; a
    // column width worked out from either would be zero or below.
    const Case cases[] = {
        {"no data", 800, 40, false}, {"no columns", 800, 0, true}, {"not laid out", 0, 40, true},
        {"only margins", 60, 40, true}, {"narrower than margins", 20, 40, true},
    };
    for (const Case& c : cases) {
        XYZoomState state = barColumns(c.n);
        state.dataAvailable = c.data;
        // Recognisable values: a refused call must leave the state and the viewport exactly as
        // they were, not half updated.
        state.columnWidth = 12;
        state.minimumScale = 2;
        Viewport v = plotOf(c.width);
        v.scale = 2;
        v.margin = 5;
        EXPECT_FALSE(XYChartGeometry::setZoom(state, v)) << c.what;
        EXPECT_EQ(state.columnWidth, 12) << c.what;
        EXPECT_EQ(state.minimumScale, 2) << c.what;
        EXPECT_EQ(v.scale, 2) << c.what;
        EXPECT_EQ(v.margin, 5) << c.what;
        EXPECT_TRUE(std::isfinite(v.translation)) << c.what;
    }
}

TEST(XYChartGeometry, KnobFollowsZoomAndTranslation)
{
    struct Case
    {
        const char* what;
        qsizetype n;
        double scale;
        double translation;
        KnobPlacement knob;
        double columnWidth;
    };
    // The content is 800 × scale plus two margins, and the knob takes the plot's share of it: at
    // 1.5 that is 1260, so 800 × 800 / 1260 rounds to 508. At translation −460 the knob starts at
    // 460 × 800 / 1260, rounded to 292, and ends at 800. With 800 columns the content is 24060 and
    // the share under 27, so the knob is widened to 40 and its travel shortened to 760.
    const Case cases[] = {
        {"fitted: total equals the plot", 10, 0.925, 0, {0, 0}, 74},
        {"40 columns at 1.5, left end", 40, 1.5, 0, {0, 508}, 30},
        {"40 columns at 1.5, right end", 40, 1.5, -460, {292, 508}, 30},
        {"26 columns at 0.975", 26, 0.975, 0, {0, 762}, 30},
        {"widened knob at the left end", 800, 30, 0, {0, 40}, 30},
        {"widened knob at the right end", 800, 30, -23260, {760, 40}, 30},
    };
    for (const Case& c : cases) {
        XYZoomState state = barColumns(c.n);
        Viewport v = plotOf(800);
        v.margin = 30;
        v.columns = c.n;
        v.scale = c.scale;
        v.translation = c.translation;
        const KnobPlacement knob = XYChartGeometry::knobFor(state, v);
        EXPECT_EQ(knob, c.knob) << c.what << ": " << knob.x << ", " << knob.width;
        // Derived from the scale: 1.5 × 800 / 40 is 30.
        EXPECT_NEAR(state.columnWidth, c.columnWidth, 1e-9) << c.what;
        // The knob ends within the track.
        EXPECT_LE(knob.x + knob.width, 800) << c.what;
    }
}

TEST(XYChartGeometry, KnobHiddenWithoutDataAndLockedWidthKept)
{
    XYZoomState state = barColumns(40);
    Viewport v = plotOf(800);
    v.margin = 30;
    v.scale = 1.5;
    state.dataAvailable = false;
    EXPECT_EQ(XYChartGeometry::knobFor(state, v), KnobPlacement{});

    state.dataAvailable = true;
    state.lockColumnWidth = true;
    state.columnWidth = 25;
    XYChartGeometry::knobFor(state, v);
    // The scale of 1.5 means 30-point columns here, but a locked width is not overwritten by it.
    EXPECT_EQ(state.columnWidth, 25);
}

TEST(XYChartGeometry, ScrollerThatAppearsMovesTheChartToItsFirstColumnOnce)
{
    XYZoomState state = barColumns(40);
    Viewport v = plotOf(800);
    ASSERT_TRUE(XYChartGeometry::setZoom(state, v));
    // Scrolled away from the start, so that the move to the first column can be seen.
    v.translation = -300;

    // Just shown: the view moves to x = −0.5 − 30 / 30 and the knob is derived there.
    XYChartGeometry::ScrollerUpdate shown = XYChartGeometry::calculateScroller(state, v, 0);
    EXPECT_TRUE(shown.switched);
    EXPECT_TRUE(shown.justShown);
    EXPECT_DOUBLE_EQ(v.lowestVisibleX(), -1.5);
    EXPECT_EQ(shown.knob, (KnobPlacement{0, 508}));

    // Staying shown: no move, no rebuild.
    v.translation = -300;
    // The last argument is the knob width shown until now. Zero meant hidden; 508 means the
    // scroller is already there, so the reader's scroll position must survive.
    const XYChartGeometry::ScrollerUpdate stays = XYChartGeometry::calculateScroller(state, v, 508);
    EXPECT_FALSE(stays.switched);
    EXPECT_FALSE(stays.justShown);
    EXPECT_EQ(v.translation, -300);

    // Hidden again (no data): switched, nothing moves.
    state.dataAvailable = false;
    const XYChartGeometry::ScrollerUpdate hidden = XYChartGeometry::calculateScroller(state, v, 508);
    EXPECT_TRUE(hidden.switched);
    EXPECT_FALSE(hidden.justShown);
    EXPECT_EQ(hidden.knob.width, 0);
    EXPECT_EQ(v.translation, -300);

    // Staying hidden.
    EXPECT_FALSE(XYChartGeometry::calculateScroller(state, v, 0).switched);
}

TEST(XYChartGeometry, KnobLimitedToTheTrack)
{
    struct Case
    {
        double x;
        double bounds;
        double width;
        double limited;
    };
    // The position is held at 0 from below and then at bounds − width from above: 750 becomes 800
    // − 100 = 700. The upper limit is applied last, which is why a knob of 100 in a strip of 50
    // gives −50 and not 0.
    const Case cases[] = {
        {-5, 800, 100, 0}, {0, 800, 100, 0}, {350, 800, 100, 350}, {700, 800, 100, 700},
        {750, 800, 100, 700},
        // A knob wider than the strip: the (negative) end wins.
        {10, 50, 100, -50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XYChartGeometry::limitToTrack(c.x, c.bounds, c.width), c.limited) << c.x;
}

TEST(XYChartGeometry, KnobPositionGivesTheChartsLeftX)
{
    struct Case
    {
        const char* what;
        double knobX;
        double trackEnd;
        qsizetype n;
        double scale;
        double offset;
        std::optional<double> x;
    };
    // At scale 4 a quarter of the 100 columns is visible, so the left x travels 75 from its start
    // at 10. The offset is subtracted in full at the left end, added in full at the right end and
    // cancels in the middle, where half of 75 gives 47.5 whatever the offset is.
    const Case cases[] = {
        {"line chart, middle", 50, 100, 100, 4, 1.27, 10 + 37.5},
        {"bar chart, left end", 0, 100, 100, 4, 1.0, 10 - 1.0},
        {"bar chart, right end", 100, 100, 100, 4, 1.0, 10 + 75 + 1.0},
        {"no track", 0, 0, 100, 4, 1.0, std::nullopt},
        {"negative track", -10, -10, 100, 4, 1.0, std::nullopt},
        {"no zoom", 50, 100, 100, 0, 1.0, std::nullopt},
        {"infinite zoom", 50, 100, 100, kInf, 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> x = XYChartGeometry::chartXForKnob(c.knobX, c.trackEnd, c.n, c.scale, 10, c.offset);
        // Fatal on a mismatch, so that the expected value is only dereferenced when it exists.
        ASSERT_EQ(x.has_value(), c.x.has_value()) << c.what;
        if (x) {
            EXPECT_NEAR(*x, *c.x, 1e-9) << c.what;
        }
    }
}

TEST(XYChartGeometry, TrackingRectangleLeavesRoomForTheAxisAndScroller)
{
    // Ten points are kept free at the left, top and right; 55 of the 300 go below and above
    // together, and a shown scroller takes 10 more from the height.
    EXPECT_EQ(XYChartGeometry::trackingRect(QSizeF(500, 300), false), QRectF(10, 10, 480, 245));
    EXPECT_EQ(XYChartGeometry::trackingRect(QSizeF(500, 300), true), QRectF(10, 10, 480, 235));
}

TEST(XYChartGeometry, ValueAxisFitNeverDividesByTheRoomAboveTheBars)
{
    struct Case
    {
        double yMax;
        double h;
        double top;
    };
    // The top is yMax × h / (h − 33): a height of 333 leaves 300 for the bars, and 34 leaves 1,
    // giving 34 times the maximum. From 33.5 down the maximum itself is used, so the divisor never
    // reaches zero or turns negative. A maximum that is zero, negative or not finite gives 1,
    // which keeps the axis usable.
    const Case cases[] = {
        {3600, 333, 3600 * 333 / 300.0},
        {3600, 34, 3600 * 34.0},
        {3600, 33.5, 3600},
        {3600, 33, 3600},
        {3600, 10, 3600},
        {3600, 0, 3600},
        {3600, -5, 3600},
        {0, 333, 1},
        {-4, 333, 1},
        {std::nan(""), 333, 1},
        {kInf, 333, 1},
    };
    for (const Case& c : cases) {
        const double top = XYChartGeometry::fittedValueAxisMaximum(c.yMax, c.h);
        EXPECT_DOUBLE_EQ(top, c.top) << c.yMax << " over " << c.h;
        EXPECT_TRUE(std::isfinite(top) && top > 0);
    }
}
