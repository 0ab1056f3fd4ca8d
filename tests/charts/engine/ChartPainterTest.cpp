// The painter draws a layout into a QImage where the layout says; the image is kept under
// test-artifacts/ to look at.
#include "ChartLayoutFixture.h"

#include "charts/engine/ChartPainter.h"

#include "support/TestPaths.h"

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
