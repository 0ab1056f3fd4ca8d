// Soft shadows painted with QPainter, as the custom controls draw them under or inside
// their shapes (a window manager shadow is not available for shaped windows, and a
// QGraphicsEffect would cover the whole widget). Main thread or any thread that owns the
// painter.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QImage;
class QPainter;

namespace ShadowPainter {

// Paints the shadow that `shape` casts: the shape filled (or, with `strokeWidth` above 0,
// its outline stroked at that width) in `color`, moved by `offset` and blurred so that
// its edge spreads over about `blurRadius` pixels. Respects the painter's transform, clip
// and device pixel ratio; draws nothing for an empty shape or a transparent colour.
void paintShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, double blurRadius,
                 const QColor& color, double strokeWidth = 0);

// Blurs `image` (premultiplied ARGB) in place by three box passes of `radius` pixels each
// way, close to a Gaussian of deviation sqrt(radius × (radius + 1)).
void blur(QImage& image, int radius);

} // namespace ShadowPainter
