#include "controls/drawing/ShadowPainter.h"

#include "controls/drawing/KeptImages.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <cstring>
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

// The blurred images of the last shadows painted on this thread. A view repaints the same
// shadow at every frame (a pane's bar, a popover's frame): the image depends only on the
// shape where it falls within its pixels, the colour, the radius and the pixel ratio, so a
// repaint or a move by whole pixels draws the kept image again instead of blurring anew.
class ShadowCache
{
public:
    struct Key
    {
        std::vector<qreal> elements; // the shape's points relative to the image's pixel origin
        quint64 color = 0;
        int radius = 0;
        qreal dpr = 1;
        bool operator==(const Key& other) const
        {
            return color == other.color && radius == other.radius && dpr == other.dpr &&
                   elements.size() == other.elements.size() &&
                   std::memcmp(elements.data(), other.elements.data(), elements.size() * sizeof(qreal)) == 0;
        }
    };

    static Key keyFor(const QPainterPath& shape, QPointF origin, const QColor& color, int radius, qreal dpr)
    {
        Key key;
        key.elements.reserve(size_t(shape.elementCount()) * 3);
        for (int i = 0; i < shape.elementCount(); ++i) {
            const QPainterPath::Element e = shape.elementAt(i);
            key.elements.push_back(qreal(e.type));
            key.elements.push_back(e.x - origin.x());
            key.elements.push_back(e.y - origin.y());
        }
        key.elements.push_back(qreal(shape.fillRule()));
        key.color = quint64(color.rgba64());
        key.radius = radius;
        key.dpr = dpr;
        return key;
    }

    const QImage* find(const Key& key) { return m_kept.find(key); }

    // A blur over the size is not kept (it would push out every other).
    void insert(Key key, const QImage& image)
    {
        if (image.sizeInBytes() <= m_kept.maximumBytes())
            m_kept.keep(std::move(key), image);
    }

private:
    KeptImages<Key> m_kept{16, 4 * 1024 * 1024};
};

ShadowCache& shadowCache()
{
    thread_local ShadowCache cache;
    return cache;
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

    ShadowCache& cache = shadowCache();
    ShadowCache::Key key = ShadowCache::keyFor(mapped, QPointF(pixels.topLeft()), color, radius, dpr);
    QImage image;
    if (const QImage* kept = cache.find(key)) {
        image = *kept;
    } else {
        image = QImage(QSize(int(std::ceil(pixels.width() * dpr)), int(std::ceil(pixels.height() * dpr))),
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
        cache.insert(std::move(key), image);
    }

    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(pixels.topLeft()), image);
    painter.restore();
}

} // namespace ShadowPainter
