/*
 * Renders a paint routine into the bytes of an image file held in memory. render rejects an
 * unusable size, then either passes the routine to a PDF writer or paints it into a QImage and
 * encodes that. The legend functions stand apart from render: legendHeight and paintLegend both
 * break rows with legendRows, so the height and the painting agree as long as they get the same
 * items, width, font and measurer.
 */
#include "charts/display/ChartImageExport.h"

#include "platform/TextMeasurer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace ChartImageExport {

namespace {

// One pixel per point is 72 pixels per 0.0254 m, about 2834.6 per metre.
constexpr double kPointsPerMeter = 72.0 / 0.0254;
// The legend's measures in painter units: the side of the colour square, the gap to its label, the
// gap between items and the inset at the edges.
constexpr double kSwatch = 8.0;
constexpr double kSwatchGap = 4.0;
constexpr double kItemGap = 14.0;
constexpr double kLegendInset = 8.0;

constexpr int kPngQuality = 80;

ChartExportData encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default in place.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty())
        return ChartExportData::failed(ChartExportData::Failure::EncodingFailed);
    return {bytes, ChartExportData::Failure::None};
}

ChartExportData renderPdf(QSizeF size, const std::function<void(QPainter&)>& paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The enclosing block destroys the painter and then the writer before bytes is read, so
        // the document is complete by then.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch a device unit is a point, so the routine needs no scaling here,
        // unlike in an image.
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("Horavant"));
        QPainter painter;
        if (!painter.begin(&writer))
            return ChartExportData::failed(ChartExportData::Failure::EncodingFailed);
        paint(painter);
        painter.end();
    }
    if (bytes.isEmpty())
        return ChartExportData::failed(ChartExportData::Failure::EncodingFailed);
    return {bytes, ChartExportData::Failure::None};
}

// Holds indices into the caller's item list, not copies of the items.
struct LegendRow
{
    QList<qsizetype> items;
};

// Fills rows greedily, with x as the left edge of the next item. At width 200, items 90 wide start
// at 8 and 112; the second would end at 202, beyond 192, and opens a new row. An item too wide for
// any row still gets one to itself, because an empty row takes whatever comes.
QList<LegendRow> legendRows(const QList<ChartLegendItem>& items, double width, const QFont& font,
                            const TextMeasurer& measurer)
{
    QList<LegendRow> rows;
    double x = kLegendInset;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const double w = kSwatch + kSwatchGap + measurer.widthOfString(items.at(i).label, font);
        if (rows.isEmpty() || (x + w > width - kLegendInset && !rows.last().items.isEmpty())) {
            rows.append(LegendRow{});
            x = kLegendInset;
        }
        rows.last().items.append(i);
        x += w + kItemGap;
    }
    return rows;
}

}  // namespace

ChartImageType typeOf(qint16 imageFileType)
{
    switch (imageFileType) {
    case 1:
        return ChartImageType::Png;
    case 2:
        return ChartImageType::Jpeg;
    default:
        return ChartImageType::Pdf;
    }
}

double pixelRatioFor(QSizeF size)
{
    const double side = std::max(size.width(), size.height());
    return side > kLargestPixelSide ? kLargestPixelSide / side : 1.0;
}

int jpegQuality(qint16 imageQuality)
{
    // The lower bound also matters to encodeImage, which would take a negative number as no
    // quality given.
    return std::clamp(int(imageQuality), 0, 100);
}

ChartExportData render(QSizeF size, const ChartImageOptions& options, const std::function<void(QPainter&)>& paint)
{
    // The form !(x >= 1.0) rejects NaN too; infinity passes it and needs the isfinite tests.
    if (!paint || !(size.width() >= 1.0) || !(size.height() >= 1.0) || !std::isfinite(size.width())
        || !std::isfinite(size.height()))
        return ChartExportData::failed(ChartExportData::Failure::NothingToRender);
    const ChartImageType type = typeOf(options.imageFileType);
    if (type == ChartImageType::Pdf)
        return renderPdf(size, paint);

    // A chart of 131000 by 300 points gets the ratio 0.5 and an image of 65500 by 150 pixels.
    const double ratio = pixelRatioFor(size);
    // Whole pixels, not one more for a size a rounding error above a whole number.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * ratio - 1e-6))),
                       std::max(1, int(std::ceil(size.height() * ratio - 1e-6))));
    const bool transparent = type == ChartImageType::Png && options.imageTransparent;
    QImage image(pixels, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // QImage is null when its memory could not be allocated.
    if (image.isNull())
        return ChartExportData::failed(ChartExportData::Failure::EncodingFailed);
    image.fill(transparent ? Qt::transparent : Qt::white);
    // The image's size in points stays the chart's.
    image.setDotsPerMeterX(int(std::lround(kPointsPerMeter * ratio)));
    image.setDotsPerMeterY(int(std::lround(kPointsPerMeter * ratio)));
    {
        // The block ends the painter before the image is converted or encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Lets the routine draw in points whatever the pixel ratio.
        painter.scale(ratio, ratio);
        paint(painter);
    }
    if (type == ChartImageType::Jpeg)
        return encodeImage(image, "jpeg", jpegQuality(options.imageQuality));
    // PNG stores colour not multiplied by alpha, so the premultiplied pixels are converted back
    // first.
    if (transparent)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // Qt's PNG writer maps quality 80 to zlib level 1: a chart is mostly flat areas, which
    // that level packs nearly as small as the default and several times faster.
    return encodeImage(image, "png", kPngQuality);
}

double legendHeight(const QList<ChartLegendItem>& items, double width, const QFont& font, const TextMeasurer& measurer)
{
    if (items.isEmpty())
        return 0.0;
    const qsizetype rows = legendRows(items, width, font, measurer).size();
    // Must match rowHeight and the top inset in paintLegend. Two rows with a line height of 15
    // need 16 + 2 * 15 * 1.4 = 58.
    return 2.0 * kLegendInset + double(rows) * std::max(kSwatch, measurer.lineHeight(font)) * 1.4;
}

void paintLegend(QPainter& painter, const QRectF& area, const QList<ChartLegendItem>& items, const QFont& font,
                 const QColor& textColor, const TextMeasurer& measurer)
{
    if (items.isEmpty())
        return;
    painter.save();
    painter.setFont(font);
    const double rowHeight = std::max(kSwatch, measurer.lineHeight(font)) * 1.4;
    double y = area.top() + kLegendInset;
    for (const LegendRow& row : legendRows(items, area.width(), font, measurer)) {
        double x = area.left() + kLegendInset;
        for (qsizetype i : row.items) {
            const ChartLegendItem& item = items.at(i);
            painter.setPen(Qt::NoPen);
            painter.setBrush(item.color);
            // Centres the square in its row: a row 21 high puts it 6.5 below the row's top.
            painter.drawRect(QRectF(x, y + (rowHeight - kSwatch) / 2.0, kSwatch, kSwatch));
            const double w = measurer.widthOfString(item.label, font);
            painter.setPen(textColor);
            // The 2 spare units and TextDontClip keep a label whole when it draws slightly wider
            // than it measured.
            painter.drawText(QRectF(x + kSwatch + kSwatchGap, y, w + 2.0, rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, item.label);
            // Has to advance just as legendRows does, or items would run past the rows laid out
            // there.
            x += kSwatch + kSwatchGap + w + kItemGap;
        }
        y += rowHeight;
    }
    painter.restore();
}

}  // namespace ChartImageExport
