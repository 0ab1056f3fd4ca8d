#include "controls/drawing/ShadowPainter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <vector>

namespace ShadowPainter {
namespace {

// The box radius whose three passes come closest to a Gaussian of deviation blur / 2.
int boxRadiusFor(double blurRadius)
{
    const double sigma = blurRadius / 2.0;
    // r (r + 1) = sigma²
    return int(std::lround((-1.0 + std::sqrt(1.0 + 4.0 * sigma * sigma)) / 2.0));
}

// One box pass along a line of `count` pixels `stride` apart.
void boxLine(QRgb* line, int count, int stride, int radius, std::vector<QRgb>& scratch)
{
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[i * stride];
    const int window = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    const auto add = [&](int index, int sign) {
        if (index < 0 || index >= count)
            return;
        const QRgb p = scratch[size_t(index)];
        sum[0] += sign * qAlpha(p);
        sum[1] += sign * qRed(p);
        sum[2] += sign * qGreen(p);
        sum[3] += sign * qBlue(p);
    };
    for (int i = -radius; i < radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        line[i * stride] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        add(i - radius, -1);
    }
}

} // namespace

void blur(QImage& image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    std::vector<QRgb> scratch;
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, radius, scratch);
    }
}

void paintShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, double blurRadius,
                 const QColor& color, double strokeWidth)
{
    if (shape.isEmpty() || !color.isValid() || color.alpha() == 0)
        return;
    QPainterPath path = shape;
    if (strokeWidth > 0) {
        QPainterPathStroker stroker;
        stroker.setWidth(strokeWidth);
        path = stroker.createStroke(shape);
    }
    const QTransform world = painter.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant()));
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int radius = boxRadiusFor(blurRadius * scale * dpr);
    const QPainterPath mapped = world.map(path.translated(offset));
    const double margin = 3.0 * radius / dpr + 1.0;
    const QRectF area = mapped.boundingRect().adjusted(-margin, -margin, margin, margin);
    const QRect pixels = area.toAlignedRect();

    QImage image(QSize(int(std::ceil(pixels.width() * dpr)), int(std::ceil(pixels.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        imagePainter.scale(dpr, dpr);
        imagePainter.translate(-pixels.topLeft());
        imagePainter.fillPath(mapped, color);
    }
    blur(image, radius);
    image.setDevicePixelRatio(dpr);

    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(pixels.topLeft()), image);
    painter.restore();
}

} // namespace ShadowPainter
