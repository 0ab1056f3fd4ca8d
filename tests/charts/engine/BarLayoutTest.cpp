// The stacked bars' segments, labels, axes and hit tests.
#include "ChartLayoutFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// The tests lay out the fixture's small chart, changed where a case needs it, and compare the
// result with coordinates worked out by hand. In the fixture's plot one unit of value is 2 points
// high and the baseline is y 210, so a value reaching v has its top at 210 - 2v. Segments, bands
// and hits refer back to the data by index, which the tests use to trace them to their column and
// stack.
TEST(BarLayout, StacksSegmentsFromTheBottomAndDrawsBadValuesAsZero)
{
    ChartLayoutFixture f;
    const BarLayout layout = f.layout();
    struct Expected
    {
        qsizetype entry;
        qsizetype stack;
        QRectF rect;
        QColor color;
    };
    // In column 0, 20 is 40 points high (170 to 210) and 30 stands on it, 60 high (110 to 170). In
    // column 2 the first value is not a number and takes no height, so 50 starts at the baseline;
    // it keeps stack index 1, and with it the second colour.
    const Expected expected[] = {
        {0, 0, QRectF(65, 170, 50, 40), Qt::red},
        {0, 1, QRectF(65, 110, 50, 60), Qt::blue},
        {2, 1, QRectF(265, 110, 50, 100), Qt::blue},
    };
    ASSERT_EQ(layout.segments.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const BarSegment& s = layout.segments.at(qsizetype(i));
        EXPECT_EQ(s.entry, expected[i].entry) << i;
        EXPECT_EQ(s.stack, expected[i].stack) << i;
        EXPECT_EQ(s.rect, expected[i].rect) << i;
        EXPECT_EQ(s.color, expected[i].color) << i;
    }
    // The sum also counts the bad values as zero: 50, not 47.
    EXPECT_EQ(f.data.entries.at(2).y(), 50);
    EXPECT_EQ(layout.bands.size(), 3);
}

TEST(BarLayout, HitTestsFindTheSegmentOrTheWholeColumn)
{
    ChartLayoutFixture f;
    const BarLayout layout = f.layout();
    struct Case
    {
        QPointF point;
        std::optional<ChartHighlight> hit;
    };
    // A stack of -1 means the column was hit but no segment. The bar of column 0 spans x 65 to
    // 115, both edges included.
    const Case cases[] = {
        {{90, 190}, ChartHighlight{0, 0}},
        {{90, 120}, ChartHighlight{0, 1}},
        {{90, 50}, ChartHighlight{0, -1}},    // above the stacks
        {{65, 190}, ChartHighlight{0, 0}},    // left edge of the bar
        {{115, 190}, ChartHighlight{0, 0}},   // right edge
        {{115.5, 190}, std::nullopt},         // between bars
        {{64.5, 190}, std::nullopt},
        {{190, 190}, ChartHighlight{1, -1}},  // a column without stacks
        {{300, 150}, ChartHighlight{2, 1}},
        {{30, 100}, std::nullopt},            // left of the plot
        {{90, 211}, std::nullopt},            // under it
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarLayouts::hitTest(layout, c.point), c.hit) << c.point.x() << ", " << c.point.y();
}

TEST(BarLayout, ValueLabelsOnlyWhereTheFormatterGivesTextAndTheSegmentHoldsIt)
{
    ChartLayoutFixture f;
    // The segments of column 0 are 40, 6 and 60 points high; the formatter gives text only from 30
    // up, so 20 stays bare although a line would fit.
    f.data.entries = {{0, {20, 3, 30}, {}, {}}, {1, {40}, {}, {}}};
    f.data.valueFormatter = [](double v) { return v >= 30 ? QStringLiteral("%1s").arg(v) : QString(); };
    BarLayout layout = f.layout();
    QStringList texts;
    for (const ChartText& t : layout.valueLabels)
        texts << t.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("30s"), QStringLiteral("40s")}));
    // Centred in its segment, y 104..164 (3 characters of 5 points, a line of 12).
    EXPECT_EQ(layout.valueLabels.at(0).rect, QRectF(82.5, 128, 15, 12));

    // A segment lower than a line of text gets none.
    f.data.entries = {{0, {5}, {}, {}}};
    // The formatter now always gives text, so height decides: 5 is 10 points, less than the 12 of
    // a line.
    f.data.valueFormatter = [](double) { return QStringLiteral("x"); };
    EXPECT_TRUE(f.layout().valueLabels.isEmpty());
}

TEST(BarLayout, AxisLabelsStripTheMonthMarkerAndLimitLinesStayInThePlot)
{
    ChartLayoutFixture f;
    f.xAxis.formatter = [](double x) {
        return x == 1 ? QStringLiteral("W2mmm") : QStringLiteral("W%1").arg(int(x) + 1);
    };
    // Only 1.0 lies in the plot, at the centre of its column, x 190; 10.0 is beyond the three
    // columns and the last is not a number.
    f.xAxis.limitLines = {1.0, 10.0, std::nan("")};
    const BarLayout layout = f.layout();
    QStringList texts;
    for (const ChartText& t : layout.axes.xLabels)
        texts << t.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")}));
    ASSERT_EQ(layout.axes.monthLines.size(), 1);
    // The month line stands on the left edge of the marked column, 40 + 100, not at its centre.
    EXPECT_EQ(layout.axes.monthLines.at(0).line.x1(), 140);
    ASSERT_EQ(layout.axes.limitLines.size(), 1);
    EXPECT_EQ(layout.axes.limitLines.at(0).line.x1(), 190);
    // Labels centred under their columns, under the plot.
    EXPECT_EQ(layout.axes.xLabels.at(1).rect.center().x(), 190);
    EXPECT_GT(layout.axes.xLabels.at(1).rect.top(), 210);
}

TEST(BarLayout, AWindowOfTenYearsHoldsOnlyItsVisibleColumns)
{
    ChartLayoutFixture f;
    f.data.entries.clear();
    for (int day = 0; day < 3650; ++day)
        f.data.entries.append({double(20000 + day), {double(day % 7) * 600, 1200}, {}, {}});
    f.viewport.plot = QRectF(0, 0, 1200, 500);
    f.viewport.columns = 3650;
    f.viewport.lowX = 19999.5;
    f.viewport.margin = 30;
    // The scale is 91.25, which spreads 3650 columns at 30 points each; 40 of them fill the 1200
    // points, and the bound below allows two more for columns cut at the edges.
    f.viewport.scale = 3650 * 30.0 / 1200;
    f.viewport.moveViewToX(21000);
    const BarLayout layout = f.layout();
    ASSERT_FALSE(layout.bands.isEmpty());
    EXPECT_LE(layout.bands.size(), 1200 / 30 + 2);
    // A band's entry is an index into the whole data set, here 1000, not a position among the
    // visible columns.
    EXPECT_EQ(f.data.entries.at(layout.bands.first().entry).x, 21000);
    for (const BarSegment& s : layout.segments)
        EXPECT_TRUE(s.rect.right() >= 0 && s.rect.left() <= 1200);
}

// Columns whose stacks lie where the data set's store keeps them lay out as columns holding their own
// lists, also in a copy of the set that outlives the set it was copied from.
TEST(BarLayout, StacksInTheSetsStoreLayOutAsAColumnsOwnList)
{
    ChartLayoutFixture own;
    own.data.entries = {{0, {}, {{0, 20}, {1, 30}}, {}}, {1, {}, {}, {}}, {2, {}, {{1, 50}, {3, 15}}, {}}};
    // Stack 3 needs a fourth colour, as the fixture has only two.
    own.data.colors.append({Qt::green, Qt::yellow});
    const BarLayout expected = own.layout();
    ASSERT_EQ(expected.segments.size(), 4);

    ChartLayoutFixture stored;
    stored.data.colors = own.data.colors;
    std::optional<BarDataSet> copy;
    {
        BarDataSet set = stored.data;
        auto store = std::make_shared<std::vector<ChartStackValue>>(
            std::vector<ChartStackValue>{{0, 20}, {1, 30}, {1, 50}, {3, 15}});
        // The spans point into the store's buffer, so the vector must not grow afterwards. They
        // are made before the move below, which leaves the local pointer null.
        set.entries = {{0, {}, {}, std::span<const ChartStackValue>(store->data(), 2)},
                       {1, {}, {}, {}},
                       {2, {}, {}, std::span<const ChartStackValue>(store->data() + 2, 2)}};
        set.stackStore = std::move(store);
        copy = set;
    }
    stored.data = *copy;
    // The original set and the first copy are gone now, so the data left in the fixture must
    // itself keep the stored values alive for its spans.
    copy.reset();
    const BarLayout layout = stored.layout();
    ASSERT_EQ(layout.segments.size(), expected.segments.size());
    for (qsizetype i = 0; i < layout.segments.size(); ++i) {
        EXPECT_EQ(layout.segments.at(i).entry, expected.segments.at(i).entry) << i;
        EXPECT_EQ(layout.segments.at(i).stack, expected.segments.at(i).stack) << i;
        EXPECT_EQ(layout.segments.at(i).rect, expected.segments.at(i).rect) << i;
    }
    // The sum reads the stored stacks too: 50 + 15.
    EXPECT_EQ(stored.data.entries.at(2).y(), 65);
}
