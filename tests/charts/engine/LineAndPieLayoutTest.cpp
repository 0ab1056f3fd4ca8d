// The line's path over the visible points and the pie's slices, labels, legend and hit tests.
#include "charts/engine/LineLayout.h"
#include "charts/engine/PieLayout.h"

#include "platform/testing/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ten days at x 0..9, columns 20 points wide on a plot 100 wide: x 2..6 are visible.
struct LineFixture
{
    FixedWidthTextMeasurer measurer;
    LineSeries series;
    XAxis xAxis;
    ValueAxis valueAxis;
    Viewport viewport;
    // A column is 100 * 2 / 10 = 20 points wide and the view's left edge stands at x 1.5, halfway
    // between two points. So x 2 is centred at 10 and x 1 at -10, just off the plot. The tests'
    // expected coordinates rest on these numbers.
    LineFixture()
    {
        for (int x = 0; x < 10; ++x)
            series.points.append(QPointF(x, x * 10));
        valueAxis.maximum = 100;
        valueAxis.labelsShown = false;
        viewport.plot = QRectF(0, 0, 100, 100);
        viewport.margin = 0;
        viewport.columns = 10;
        viewport.scale = 2;
        viewport.moveViewToX(1.5);
    }
    // Computes the layout afresh from the fields as they stand, so a test changes a field and
    // calls it again; a layout taken earlier does not follow the change.
    LineLayout layout() const { return LineLayouts::layout(series, xAxis, valueAxis, viewport, measurer); }
};

}  // namespace

TEST(LineLayout, PathRunsThroughTheVisiblePointsAndOneNeighbourEachSide)
{
    LineFixture f;
    // Series index 4 becomes index 3 of the layout, whose points begin at x 1. Its place is (4 -
    // 1.5) * 20 = 50 across, and 100 down is the plot's bottom, the height of value 0.
    f.series.points[4].setY(std::nan(""));
    LineLayout layout = f.layout();
    ASSERT_EQ(layout.points.size(), 7);  // x 1 .. 7
    EXPECT_EQ(layout.firstPoint, 1);
    EXPECT_EQ(layout.points.first(), QPointF(-10, 90));
    EXPECT_EQ(layout.points.at(3), QPointF(50, 100));  // not a number: drawn at 0
    // One move to the first point and six lines: the point that is not a number leaves no gap in
    // the path.
    EXPECT_EQ(layout.path.elementCount(), 7);
    EXPECT_TRUE(layout.fill.isEmpty());

    f.series.cubic = true;
    f.series.fillAlpha = 0.3;
    layout = f.layout();
    // QPainterPath stores a cubic curve as three elements, two control points and the end, so six
    // segments after the opening move make 19.
    EXPECT_EQ(layout.path.elementCount(), 1 + 6 * 3);
    EXPECT_FALSE(layout.fill.isEmpty());
    EXPECT_NEAR(layout.fillColor.alphaF(), 0.3, 0.01);
}

// A curved series joins points closer than two points apart by straight lines (the
// stroker would flatten thousands of curves narrower than a pixel), wider ones by curves;
// the points themselves stay where they are.
TEST(LineLayout, CurvesOnlyBetweenPointsAtLeastTwoPointsApart)
{
    const struct
    {
        double scale;
        bool curved;
    } cases[] = {{1.0, false}, {19.0, false}, {20.0, true}, {60.0, true}};
    // With 1000 columns on a plot 100 wide a column is scale / 10 points: 19 gives 1.9 and
    // straight lines, 20 gives exactly 2 and curves, so the limit itself counts as wide enough.
    for (const auto& c : cases) {
        LineFixture f;
        f.series.points.clear();
        for (int x = 0; x < 1000; ++x)
            f.series.points.append(QPointF(x, (x * 37) % 100));
        f.series.cubic = true;
        f.viewport.columns = 1000;
        f.viewport.scale = c.scale;
        f.viewport.moveViewToX(500);
        const LineLayout layout = f.layout();
        const qsizetype n = layout.points.size();
        ASSERT_GT(n, 2) << c.scale;
        EXPECT_DOUBLE_EQ(f.viewport.columnWidth(), c.scale / 10.0) << c.scale;
        EXPECT_EQ(layout.path.elementCount(), c.curved ? 1 + 3 * (n - 1) : n) << "scale " << c.scale;
        // Element 0 is the opening move and each curve ends on its third element, so point i of a
        // curved path is element 3 * i; the elements between are control points, which need not
        // lie on any data point.
        for (qsizetype i = 0; i < n; ++i)
            ASSERT_EQ(layout.path.elementAt(c.curved ? 3 * i : i), layout.points.at(i)) << c.scale << " point " << i;
    }
}

TEST(LineLayout, HitTestFindsThePointOfTheColumn)
{
    LineFixture f;
    const LineLayout layout = f.layout();
    struct Case
    {
        double x;
        std::optional<ChartHighlight> hit;
    };
    // Point 2 owns the column from 0 to 20, so 19.9 still finds it and 20.1 finds point 3. The
    // boundary at 0 goes to the column on its left, point 1, and 101 is past the plot's right
    // edge.
    const Case cases[] = {{10, ChartHighlight{2, -1}}, {19.9, ChartHighlight{2, -1}}, {20.1, ChartHighlight{3, -1}},
                          {0, ChartHighlight{1, -1}},  {99, ChartHighlight{6, -1}},   {101, std::nullopt}};
    // The height is fixed at 50 while point 2 is drawn at 80: the column alone decides the hit,
    // not the distance to the point.
    for (const Case& c : cases)
        EXPECT_EQ(LineLayouts::hitTest(layout, f.viewport, QPointF(c.x, 50)), c.hit) << c.x;
}

// The value labels of the first and last points keep clear of the value axis's figures,
// which stand in the columns' free margin at both sides (a zoomed line chart shows them at
// the right too), and stay beside their points.
TEST(LineLayout, ValueLabelsKeepClearOfTheAxisFigures)
{
    FixedWidthTextMeasurer measurer(0.7);
    LineSeries series;
    for (int x = 0; x < 10; ++x)
        series.points.append(QPointF(x, x % 2 == 0 ? 18000.0 : 36000.0));
    series.valueFont.setPointSizeF(12);
    // The hours are padded to two characters, so 18000 gives " 5h 30m" and 36000 gives "10h 30m",
    // both seven characters long.
    series.valueFormatter = [](double v) { return QStringLiteral("%1h 30m").arg(int(v / 3600), 2); };
    ValueAxis valueAxis;
    valueAxis.maximum = 36000;
    valueAxis.labelCount = 5;
    valueAxis.granularity = 3600;
    valueAxis.formatter = [](double v) { return QStringLiteral("%1h").arg(int(v / 3600)); };
    valueAxis.labelFont.setPointSizeF(12);
    Viewport viewport;
    viewport.plot = QRectF(0, 10, 300, 200);
    viewport.margin = 38;
    viewport.columns = 10;
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "figures at both sides" : "figures at the left");
        valueAxis.rightLabelsShown = right;
        const LineLayout layout = LineLayouts::layout(series, XAxis{}, valueAxis, viewport, measurer);
        // Label i is compared with point i below, which needs the two lists to be equally long.
        // Without figures the inner loop would check nothing and pass.
        ASSERT_EQ(layout.valueLabels.size(), layout.points.size());
        ASSERT_FALSE(layout.axes.yLabels.isEmpty());
        for (qsizetype i = 0; i < layout.valueLabels.size(); ++i) {
            const QRectF label = layout.valueLabels.at(i).rect;
            for (const ChartText& figure : layout.axes.yLabels)
                EXPECT_FALSE(label.intersects(figure.rect))
                    << "value label " << i << " at " << label.left() << ".." << label.right() << " on the figure "
                    << figure.text.toStdString() << " at " << figure.rect.left() << ".." << figure.rect.right();
            // A label may be shifted sideways to clear a figure, but its centre stays within one
            // label width of its point.
            EXPECT_LE(std::abs(label.center().x() - layout.points.at(i).x()), label.width()) << i;
        }
    }
}

TEST(PieLayout, SlicesRunClockwiseFromTwelveAndSmallLabelsGoOutside)
{
    FixedWidthTextMeasurer measurer;
    // The negative value takes no part in the total of 1 + 1 + 2 = 4, so a value of 1 sweeps 90
    // degrees. The remaining slices keep their positions in this list as index: 0, 2 and 3.
    const QList<PieSlice> slices = {
        {1, QStringLiteral("a"), QStringLiteral("A"), Qt::red},
        {-5, QStringLiteral("bad"), QStringLiteral("Bad"), Qt::black},
        {1, QStringLiteral("b"), QStringLiteral("$§$§Small"), Qt::green},
        {2, QStringLiteral("c"), QStringLiteral("C"), Qt::blue},
    };
    const PieLayout layout = PieLayouts::layout(slices, Legend{}, QFont(), Qt::black, QRectF(0, 0, 248, 248), measurer);
    EXPECT_EQ(layout.centre, QPointF(124, 124));
    EXPECT_EQ(layout.radius, 100);
    ASSERT_EQ(layout.slices.size(), 3);
    struct Expected
    {
        qsizetype index;
        double start;
        double sweep;
        QString label;
        bool outside;
    };
    // The second slice sweeps as much as the first, yet its label stands outside and has lost its
    // leading marker.
    const Expected expected[] = {{0, 0, 90, QStringLiteral("A"), false},
                                 {2, 90, 90, QStringLiteral("Small"), true},
                                 {3, 180, 180, QStringLiteral("C"), false}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const PieSliceLayout& s = layout.slices.at(qsizetype(i));
        EXPECT_EQ(s.index, expected[i].index);
        EXPECT_DOUBLE_EQ(s.startAngle, expected[i].start);
        EXPECT_DOUBLE_EQ(s.sweep, expected[i].sweep);
        EXPECT_EQ(s.label, expected[i].label);
        EXPECT_EQ(s.outside, expected[i].outside);
    }
    // The small slice's label stands outside the pie, past its leader line from the rim.
    const PieSliceLayout& small = layout.slices.at(1);
    EXPECT_NEAR(QLineF(layout.centre, small.leader.p1()).length(), 100, 1e-9);
    EXPECT_NEAR(small.leader.length(), 10, 1e-9);
    // This slice runs from 90 to 180 degrees, the lower right quarter, so its label extends to the
    // right from the leader's end.
    EXPECT_GE(small.labelRect.left(), small.leader.x2());

    struct Case
    {
        QPointF point;
        std::optional<qsizetype> slice;
    };
    // The result is the index in the input list, so the lower right quarter answers 2 although it
    // is the second slice laid out. With the centre at (124, 124) and radius 100, a point at 25 is
    // 99 above the centre and hits, while one at 23 is 101 above and misses.
    const Case cases[] = {
        {{150, 50}, 0},  {{150, 200}, 2}, {{60, 190}, 3}, {{60, 60}, 3},
        {{124, 25}, 0},  // straight up: the first slice begins there
        {{124, 23}, std::nullopt}, {{300, 124}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PieLayouts::hitTest(layout, c.point), c.slice) << c.point.x() << ", " << c.point.y();
}

TEST(PieLayout, NothingToDrawAndLegendRows)
{
    FixedWidthTextMeasurer measurer;
    // Zero and not-a-number values yield no slices, and the total has nothing to divide; even the
    // centre, which lies within any radius, must then hit nothing.
    const PieLayout empty = PieLayouts::layout({{0, {}, {}, Qt::red}, {std::nan(""), {}, {}, Qt::red}}, Legend{},
                                               QFont(), Qt::black, QRectF(0, 0, 200, 200), measurer);
    EXPECT_TRUE(empty.slices.isEmpty());
    EXPECT_EQ(PieLayouts::hitTest(empty, empty.centre), std::nullopt);

    // Items of 8 + 4 + 20 points with gaps of 12: two to a row of 100.
    Legend legend;
    legend.shown = true;
    legend.font.setPointSizeF(10);
    for (int i = 0; i < 5; ++i)
        legend.entries.append({QStringLiteral("Task"), Qt::red});
    const PieLayout withLegend =
        PieLayouts::layout({{1, {}, {}, Qt::red}}, legend, QFont(), Qt::black, QRectF(0, 0, 100, 300), measurer);
    EXPECT_EQ(withLegend.legendRows, 3);
    EXPECT_DOUBLE_EQ(withLegend.legendHeight, 3 * 16.0);
    // The second item starts after the first one's 32 points and a gap of 12. A third would end at
    // 88 + 32 = 120, beyond 100, so it opens a new row at 0, and five items need three rows.
    EXPECT_EQ(withLegend.legend.at(1).swatch.left(), 44);
    EXPECT_EQ(withLegend.legend.at(2).swatch.left(), 0);
    EXPECT_LE(withLegend.legend.last().text.rect.bottom(), 300);
    // The legend takes 48 points from the area's bottom, so the pie's lowest point must not pass
    // 252.
    EXPECT_LE(withLegend.centre.y() + withLegend.radius, 300 - withLegend.legendHeight);
}
