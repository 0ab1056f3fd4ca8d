// The chart image export: one paint routine rendered as the bytes of a PDF, PNG or JPEG
// file. PNG and JPEG are painted into a QImage (ARGB32; filled transparent only for a
// transparent PNG, else white), PDF through QPdfWriter with the page the size of the
// chart in points, no margins and vector text. An image wider or higher than the JPEG
// writer's 65,500 pixels is painted at the largest pixel ratio that fits, its resolution
// set so that its size in points stays the chart's (PNG takes the same cap to bound memory).
//
// The charts read the export preferences record into ChartImageOptions and call render;
// the legend of a bar chart's export is laid out and painted here. Main thread (fonts).
#pragma once

#include "app/interfaces/PlotItemInterface.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class TextMeasurer;

// The stored choices of the image export (the export preferences record's image fields).
struct ChartImageOptions
{
    // 1 PNG, 2 JPEG, any other value PDF.
    qint16 imageFileType = 0;
    // JPEG quality in per cent.
    qint16 imageQuality = 100;
    bool imageTransparent = false;
    bool imageLegend = false;
    bool imageLegendFullName = false;
};

enum class ChartImageType { Pdf, Png, Jpeg };

struct ChartLegendItem
{
    QColor color;
    QString label;
};

namespace ChartImageExport {

// The JPEG writer's largest side (the format's own limit is 65,535).
inline constexpr double kLargestPixelSide = 65500.0;
// Shown for a legend entry whose task is gone.
inline const QString kDeletedTaskLabel = QStringLiteral("(deleted task)");

ChartImageType typeOf(qint16 imageFileType);
// The pixels per point of an image of `size` points: 1, or less so that no side exceeds
// 65,500 pixels.
double pixelRatioFor(QSizeF size);
// The JPEG quality Qt's writer takes (0 … 100) for a stored quality.
int jpegQuality(qint16 imageQuality);

// Renders `paint` (coordinates in points, origin top left) over `size` as the options'
// type. Nothing to render (an empty size or no routine) and a failed encoding give their
// reasons, never empty bytes.
ChartExportData render(QSizeF size, const ChartImageOptions& options, const std::function<void(QPainter&)>& paint);

// The legend under an exported chart: rows of a colour square and a label, as many per row
// as `width` holds. Its height for these items (0 without items), and the painting into
// `area`.
double legendHeight(const QList<ChartLegendItem>& items, double width, const QFont& font,
                    const TextMeasurer& measurer);
void paintLegend(QPainter& painter, const QRectF& area, const QList<ChartLegendItem>& items, const QFont& font,
                 const QColor& textColor, const TextMeasurer& measurer);

}  // namespace ChartImageExport
