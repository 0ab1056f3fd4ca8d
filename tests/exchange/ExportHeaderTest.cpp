// The export sheets' drawn header, checked at a few pixels, and the export command's
// title by display.
#include "exchange/sheets/HVExportSheetTopView.h"
#include "exchange/sheets/HVExportTitleTransformer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// The header drawn into an image of its size; `y` of the drawing (origin lower left).
QImage render(HVExportSheetTopView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter);
    return image;
}

QRgb at(const QImage& image, int x, int yFromBottom)
{
    return image.pixel(x, image.height() - 1 - yFromBottom);
}

TEST(ExportHeaderTest, BandsMarkSeparatorsAndPagesSitWhereTheyBelong)
{
    struct Case
    {
        const char* name;
        QList<HVExportSheetTopView::Segment> segments;
        qint16 selected;
        int width;
    };
    const Case cases[] = {
        {"timings, CSV", HVExportSheetTopView::timingsSegments(), 0, 360},
        {"timings, XML", HVExportSheetTopView::timingsSegments(), 1, 360},
        {"timings without a segment: mark at 240", HVExportSheetTopView::timingsSegments(), 2, 480},
        {"images, JPG", HVExportSheetTopView::imagesSegments(), 2, 400},
    };
    for (const Case& c : cases) {
        HVExportSheetTopView view(c.segments);
        view.resize(c.width, HVExportSheetTopView::kHeight);
        view.setSelectedExportType(c.selected);
        const QImage image = render(view);
        // The title band above, the segment band below, the full width.
        EXPECT_EQ(at(image, c.width - 2, 90), view.addtlColorTwo.rgb()) << c.name;
        EXPECT_EQ(at(image, c.width - 2, 30), view.addtlColorOne.rgb()) << c.name;
        // The base line, the band's top line and the two separators.
        EXPECT_EQ(at(image, c.width - 2, 0), view.addtlColorFour.rgb()) << c.name;
        EXPECT_EQ(at(image, c.width - 2, 65), view.addtlColorFour.rgb()) << c.name;
        EXPECT_EQ(at(image, 119, 30), view.addtlColorFour.rgb()) << c.name;
        EXPECT_EQ(at(image, 239, 30), view.addtlColorFour.rgb()) << c.name;
        // The mark behind the chosen segment (beside its page).
        EXPECT_EQ(at(image, 120 * c.selected + 5, 30), view.addtlColorThree.rgb()) << c.name;
        // Each page in the colour of its set: the chosen one enabled.
        for (int i = 0; i < c.segments.size(); ++i) {
            const QRgb page = at(image, 27 + 120 * i + 18, 45);
            EXPECT_EQ(page, i == c.selected ? view.backgroundColorEnabled.rgb() : view.backgroundColorDisabled.rgb())
                << c.name << " segment " << i;
        }
    }
}

TEST(ExportHeaderTest, GlyphsDrawInTheIconColourOfTheirSet)
{
    HVExportSheetTopView timings(HVExportSheetTopView::timingsSegments());
    timings.resize(360, HVExportSheetTopView::kHeight);
    timings.setSelectedExportType(0);
    QImage image = render(timings);
    // The table's header bar (24, 36.04, 17, 3) and its column line (29, 27.04, 1, 12).
    EXPECT_EQ(at(image, 27 + 32, 37), timings.iconColorEnabled.rgb());
    EXPECT_EQ(at(image, 27 + 29, 29), timings.iconColorEnabled.rgb());
    // The tip of the closing tag's left angle in the XML segment (antialiased: dark on
    // the light page).
    EXPECT_LT(qGray(at(image, 120 + 27 + 23, 33)), 140);
    EXPECT_GT(qGray(at(image, 120 + 27 + 20, 33)), 180);

    HVExportSheetTopView images(HVExportSheetTopView::imagesSegments());
    images.resize(360, HVExportSheetTopView::kHeight);
    images.setSelectedExportType(1);
    image = render(images);
    // The tallest bar (36, 26, 5, 14) of each segment.
    EXPECT_EQ(at(image, 27 + 38, 35), images.iconColorDisabled.rgb());
    EXPECT_EQ(at(image, 120 + 27 + 38, 35), images.iconColorEnabled.rgb());
    EXPECT_EQ(at(image, 240 + 27 + 38, 35), images.iconColorDisabled.rgb());
}

TEST(ExportTitleTransformerTest, TitlesTheCommandByDisplay)
{
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant(0), "Export Timings..."}, {QVariant(1), "Export Chart..."}, {QVariant(2), "Export Chart..."},
        {QVariant(3), "Export Chart..."},   {QVariant(4), "Export..."},       {QVariant(-1), "Export..."},
        {QVariant(), "Export Timings..."},  {QVariant(QStringLiteral("x")), "Export Timings..."},
    };
    for (const auto& [value, title] : cases)
        EXPECT_EQ(HVExportTitleTransformer::transformedValue(value), QLatin1String(title)) << value.toString().toStdString();
}

} // namespace
