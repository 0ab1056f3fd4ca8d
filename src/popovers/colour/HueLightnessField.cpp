/*
 * Computes the spectrum picture and answers which colour lies under a point. Lookups go through
 * three steps, each of which can end with no result: contains() tests the area, pixelAt() finds
 * the pixel, and colorAt() reads it from the given picture. Since colours are read from the
 * picture itself, the colour found is the one painted.
 */
#include "popovers/colour/HueLightnessField.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace HueLightnessField {

QImage makeImage()
{
    QImage spectrum(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(spectrum.scanLine(y));
        // Dividing by kHeight - 1 reaches both ends: row 0 gives 1, row 96 gives 0.5 and row 192
        // gives 0.
        const float lightness = 1.0f - float(y) / float(kHeight - 1);
        for (int x = 0; x < kWidth; ++x) {
            // Dividing by the full width stops at 299/300, because hue 1 would be the red of hue 0
            // again.
            const float hue = float(x) / float(kWidth);
            line[x] = QColor::fromHslF(hue, 1.0f, lightness).rgb();
        }
    }
    // Rounded corners: everything outside the rounded rectangle becomes transparent.
    QImage mask(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCornerRadius, kCornerRadius);
        painter.fillPath(rounded, Qt::black);
    }
    QPainter painter(&spectrum);
    // DestinationIn keeps the spectrum in proportion to the mask's alpha; the mask's black is
    // never seen.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return spectrum;
}

const QImage& image()
{
    static const QImage shared = makeImage();
    return shared;
}

bool contains(QPointF point)
{
    return point.x() >= kLeft && point.x() <= kLeft + kWidth && point.y() >= kTop && point.y() <= kTop + kHeight;
}

std::optional<QPoint> pixelAt(QPointF point)
{
    if (!contains(point))
        return std::nullopt;
    const int column = int(std::trunc(point.x() - kLeft));
    const int row = int(std::trunc(point.y() - kTop));
    // contains() includes the far bounds: x = 305 gives column 300, one past the last pixel, 299.
    if (column < 0 || row < 0 || column >= kWidth || row >= kHeight)
        return std::nullopt;
    return QPoint(column, row);
}

std::optional<QColor> colorAt(const QImage& picture, QPointF point)
{
    const std::optional<QPoint> pixel = pixelAt(point);
    // The picture comes from the caller and may be smaller than the spectrum.
    if (!pixel || !picture.valid(*pixel))
        return std::nullopt;
    const QRgb value = picture.pixel(*pixel);
    // The rounded corners' edge pixels are partly covered: only the opaque ones give a colour.
    if (qAlpha(value) < 255)
        return std::nullopt;
    return QColor::fromRgb(value);
}

} // namespace HueLightnessField
