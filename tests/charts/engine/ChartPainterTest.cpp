// The painter draws a layout into a QImage where the layout says; the image is kept under
// test-artifacts/ to look at.
#include "ChartLayoutFixture.h"

#include "charts/engine/ChartPainter.h"

#include "support/TestPaths.h"
#include "platform/testing/FixedWidthTextMeasurer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(ChartPainter, BarsLandOnTheirSegmentsInAnImage)
{
    ChartLayoutFixture f;
    f.xAxis.formatter = [](double x) { return QStringLiteral("D%1").arg(int(x)); };
    f.xAxis.limitLines = {1.0};
    f.xAxis.limitLineColor = QColor(0, 160, 0);
    const BarLayout layout = f.layout();
    QImage image(380, 250, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ChartPainter::paint(painter, layout, ChartHighlight{2, 1});
    }
    image.save(hvtest::artifactsDir() + QStringLiteral("/chart-engine-bars.png"));

    EXPECT_EQ(image.pixel(90, 190), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(90, 140), QColor(Qt::blue).rgb());
    // The highlighted segment is darker; the space between bars and above them stays white.
    EXPECT_EQ(image.pixel(290, 150), QColor(Qt::blue).darker(130).rgb());
    EXPECT_EQ(image.pixel(140, 190), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(70, 60), QColor(Qt::white).rgb());
    // The limit line at x 1 runs through the empty column.
    EXPECT_EQ(image.pixel(190, 100), QColor(0, 160, 0).rgb());
}

TEST(ChartPainter, PieSlicesAndLegendSwatches)
{
    FixedWidthTextMeasurer measurer;
    Legend legend;
    legend.shown = true;
    legend.entries = {{QStringLiteral("Red"), Qt::red}, {QStringLiteral("Blue"), Qt::blue}};
    const PieLayout layout = PieLayouts::layout({{1, {}, QStringLiteral("$§$§R"), Qt::red}, {3, {}, {}, Qt::blue}},
                                                legend, QFont(), Qt::black, QRectF(0, 0, 240, 280), measurer);
    QImage image(240, 280, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ChartPainter::paint(painter, layout);
    }
    image.save(hvtest::artifactsDir() + QStringLiteral("/chart-engine-pie.png"));
    const QPointF c = layout.centre;
    const double r = layout.radius / 2;
    EXPECT_EQ(image.pixel(int(c.x() + r), int(c.y() - r)), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(int(c.x() - r), int(c.y() + r)), QColor(Qt::blue).rgb());
    const QPointF swatch = layout.legend.at(1).swatch.center();
    EXPECT_EQ(image.pixel(swatch.toPoint()), QColor(Qt::blue).rgb());
}

// A pie painted part by part for an exposed rect draws, inside that rect, exactly what the
// whole painting draws there: nothing that shows is skipped (slices, leaders and labels
// outside the pie, legend rows at the rect's edges).
TEST(ChartPainter, PiePartsForAnExposedRectMatchTheWholePainting)
{
    // The machine's font metrics: the labels' rects are as wide as the drawn texts.
    const TextMeasurer& measurer = TextMeasurer::shared();
    QList<PieSlice> slices;
    Legend legend;
    legend.shown = true;
    for (int i = 0; i < 60; ++i) {
        const QColor colour(40 + i * 3, 200 - i * 3, (i * 37) % 255);
        const QString label = QStringLiteral("Task %1").arg(i);
        slices.append({double(i < 4 ? 400 : 10), QString::number(i), (i < 4 ? QString() : QStringLiteral("$§$§")) + label,
                       colour});
        legend.entries.append({label, colour});
    }
    const PieLayout layout = PieLayouts::layout(slices, legend, QFont(), Qt::black, QRectF(10, 10, 300, 700), measurer);
    ASSERT_GT(layout.legendRows, 3);
    const QSize size(320, 720);
    const auto painted = [&](const QRectF& exposed, bool byParts) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(exposed);
        if (byParts) {
            ChartPainter::paintSlices(painter, layout);
            ChartPainter::paintSliceLabels(painter, layout, exposed);
            ChartPainter::paintLegend(painter, layout, exposed);
        } else {
            ChartPainter::paint(painter, layout);
        }
        painter.end();
        return image;
    };
    const QRectF legendRow = layout.legend.at(layout.legend.size() / 2).text.rect;
    const struct
    {
        const char* what;
        QRectF exposed;
    } cases[] = {
        {"everything", QRectF(0, 0, 320, 720)},
        {"the pie's top half", QRectF(0, 0, 320, layout.centre.y())},
        {"a strip through the labels left of the pie", QRectF(0, 0, layout.centre.x() - layout.radius, 720)},
        {"half of a legend row", QRectF(0, legendRow.center().y(), 320, 40)},
        {"below the pie, above the legend's last row", QRectF(0, layout.centre.y() + layout.radius, 320, 60)},
        {"a corner of a legend text", legendRow.adjusted(legendRow.width() / 2, legendRow.height() / 2, 5, 5)},
        {"the legend's last row", layout.legend.last().text.rect.adjusted(-300, 0, 300, 0)},
        {"the gap under a legend row", QRectF(0, legendRow.bottom() + 2.5, 320, 0.5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(painted(c.exposed, true), painted(c.exposed, false)) << c.what;
}

// The opening sweep: at half progress only the first half of the circle is painted.
TEST(ChartPainter, PieSlicesOpenWithTheProgress)
{
    FixedWidthTextMeasurer measurer;
    const PieLayout layout = PieLayouts::layout({{1, {}, {}, Qt::red}, {1, {}, {}, Qt::blue}}, Legend{}, QFont(),
                                                Qt::black, QRectF(0, 0, 200, 200), measurer);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ChartPainter::paintSlices(painter, layout, 0.5);
    }
    const QPointF c = layout.centre;
    const double r = layout.radius / 2;
    // Red now covers twelve to three o'clock, blue three to six; the left half is empty.
    EXPECT_EQ(image.pixel(int(c.x() + r), int(c.y() - r)), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(int(c.x() + r), int(c.y() + r)), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixel(int(c.x() - r), int(c.y() + r)), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(int(c.x() - r), int(c.y() - r)), QColor(Qt::white).rgb());
}

// A label inside its slice is drawn in a colour that stands out from the slice: light on a
// dark slice, the label colour (dark grey) on a light one. Outside labels keep the label
// colour.
TEST(ChartPainter, SliceLabelsTakeTheirColourFromTheSlicesLuminance)
{
    FixedWidthTextMeasurer measurer;
    QFont font;
    font.setPointSizeF(16);
    font.setBold(true);
    const QColor labelColor(64, 64, 64);
    const QColor navy(20, 30, 90);
    const QColor yellow(250, 230, 120);
    const PieLayout layout = PieLayouts::layout(
        {{1, {}, QStringLiteral("MMMM"), navy}, {1, {}, QStringLiteral("MMMM"), yellow}}, Legend{}, font, labelColor,
        QRectF(0, 0, 300, 300), measurer);
    ASSERT_EQ(layout.slices.size(), 2);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ChartPainter::paint(painter, layout);
    }
    image.save(hvtest::artifactsDir() + QStringLiteral("/chart-engine-pie-labels.png"));
    // The lightest and the darkest pixel of each label's rect.
    const auto extremes = [&image](const QRectF& rect) {
        int lightest = 0;
        int darkest = 255;
        const QRect r = rect.toAlignedRect().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int l = QColor(image.pixel(x, y)).lightness();
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        return std::pair{lightest, darkest};
    };
    const auto [onNavyLightest, onNavyDarkest] = extremes(layout.slices.at(0).labelRect);
    EXPECT_GT(onNavyLightest, 200) << "light glyphs on the dark slice";
    const auto [onYellowLightest, onYellowDarkest] = extremes(layout.slices.at(1).labelRect);
    EXPECT_LT(onYellowDarkest, 110) << "dark glyphs on the light slice";
    EXPECT_EQ(PieLayouts::labelColorOn(navy, labelColor), QColor(Qt::white));
    EXPECT_EQ(PieLayouts::labelColorOn(yellow, labelColor), labelColor);
    EXPECT_EQ(PieLayouts::labelColorOn(QColor(Qt::red), labelColor), QColor(Qt::white));
    EXPECT_EQ(PieLayouts::labelColorOn(QColor(Qt::green), labelColor), labelColor);
}
