/*
 * Describes the selection list's drop markers, frame and notch as lists of DecorationShape, and
 * paints such lists. The functions that build shapes need no painter, so their results can be
 * compared with operator==; paint() alone draws, in list order, later shapes over earlier ones.
 * Much of the geometry is written with y running upwards and passes through flipped() or curve()
 * to reach the widget's downward y.
 */
#include "mainwindow/HVDataSelectionDecorations.h"

#include "mainwindow/BarPaint.h"
#include "mainwindow/HVDataSelectionDropArtwork.h"

#include "util/HVColorManager.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

DecorationShape fillShape(const QRectF& rect, const QColor& color)
{
    DecorationShape shape;
    shape.kind = DecorationShape::Kind::Fill;
    shape.rect = rect;
    shape.color = color;
    return shape;
}

DecorationShape imageShape(const QString& name, const QRectF& rect, const QRectF& source, double opacity)
{
    DecorationShape shape;
    shape.kind = DecorationShape::Kind::Image;
    shape.image = name;
    shape.rect = rect;
    shape.source = source;
    shape.opacity = opacity;
    return shape;
}

DecorationShape pathShape(DecorationShape::Kind kind, const QPainterPath& path, const QColor& color, double lineWidth)
{
    DecorationShape shape;
    shape.kind = kind;
    shape.path = path;
    shape.color = color;
    shape.lineWidth = lineWidth;
    return shape;
}

// The notch's three curves, y upwards from the bottom of the view as drawn.
QPainterPath curve(double baseY, double peakY, bool closed)
{
    // Two straight segments form a peak at x = 12; subtracting from h turns the upward heights
    // into widget coordinates. Closing adds the base line.
    const double h = HVDataSelectionDecorations::kNotchSize.height();
    QPainterPath path(QPointF(7.5, h - baseY));
    path.lineTo(12, h - peakY);
    path.lineTo(16.5, h - baseY);
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace

bool DecorationShape::operator==(const DecorationShape& other) const
{
    // Fields are compared whatever the kind, so a builder must leave those it does not use at
    // their defaults, or shapes that look alike will differ.
    return kind == other.kind && rect == other.rect && color == other.color && stops == other.stops &&
           angle == other.angle && image == other.image && source == other.source && opacity == other.opacity &&
           path == other.path && lineWidth == other.lineWidth;
}

QRectF HVDataSelectionDecorations::flipped(const QRectF& rect, double viewHeight)
{
    // In a view 100 high, y = 10 with height 30 becomes 60. Flipping again gives 10 back, so it
    // converts both ways.
    return QRectF(rect.x(), viewHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QList<DecorationShape> HVDataSelectionDecorations::dropTarget(bool merge, int tier, bool rowIsSelected,
                                                              const HVColorManager& colors)
{
    const double h = kDropTargetSize.height();
    if (!merge) {
        const QRectF arrow(QPointF(0, 0), kDropArrowSize);
        return {imageShape(HVDataSelectionDropArtwork::kArrow, flipped(arrow, h), arrow, kMarkerOpacity)};
    }
    const QString name = HVDataSelectionDropArtwork::mergeImageName(tier);
    // A tier without artwork gets no marker at all, not even the colour patch.
    if (name.isEmpty())
        return {};
    QList<DecorationShape> shapes;
    // Only tiers 1 and 2 have a patch. It comes before the marker image, which is therefore
    // painted over it.
    if (tier == 1 || tier == 2) {
        const QColor tierColor = tier == 1 ? colors.dataSelectionTier1Color() : colors.dataSelectionTier2Color();
        const double x = tier == 1 ? 11 : 26;
        shapes << fillShape(flipped(QRectF(x, 6, 10, 9), h), rowIsSelected ? tierColor : colors.outOfFocusColor());
    }
    shapes << imageShape(name, flipped(QRectF(QPointF(0, 3), kMergeMarkerSize), h),
                         QRectF(QPointF(0, 0), kMergeMarkerSize), kMarkerOpacity);
    return shapes;
}

QList<DecorationShape> HVDataSelectionDecorations::dropTargetTitlebarPart()
{
    // The arrow's top 8 points: (0, 23, 20, 8) in the arrow's own upward coordinates.
    const QRectF source = flipped(QRectF(0, 23, 20, 8), kDropArrowSize.height());
    return {imageShape(HVDataSelectionDropArtwork::kArrow, QRectF(QPointF(0, 0), kDropTargetTitlebarSize), source,
                       kTitlebarPartOpacity)};
}

QPointF HVDataSelectionDecorations::dropTargetOrigin(int row, bool merge, int targetAncestorTiers)
{
    double x = 0;
    if (merge)
        x = targetAncestorTiers == 2 ? 4 : 0;
    else
        x = targetAncestorTiers == 0 ? 25 : 35;
    // Rows are 26 points apart and the marker starts 8 above its row: row 3 gives 70, row 0 gives
    // -8, above the top of the list.
    return QPointF(x, 26.0 * row - 8);
}

QPointF HVDataSelectionDecorations::dropTargetTitlebarOrigin(int headerHeight)
{
    // Puts the part's lower edge on the header's lower edge. x = 25 is that of an insertion arrow
    // with no ancestor tiers, so the two line up.
    return QPointF(25, headerHeight - kDropTargetTitlebarSize.height());
}

QList<DecorationShape> HVDataSelectionDecorations::scrollViewFrame(QSizeF bounds, const HVColorManager& colors,
                                                                   int clearTop)
{
    const double w = bounds.width();
    const double h = bounds.height();
    // Shapes are laid out from the bottom within H but flipped in the full height, which leaves
    // the cleared strip at the top. With h = 200 and clearTop = 30, the tint covers y 30 to 200.
    const double H = h - clearTop;
    if (H <= 0 || w <= 0)
        return {};
    DecorationShape bevel;
    bevel.kind = DecorationShape::Kind::Gradient;
    bevel.rect = flipped(QRectF(w - 6, 0, 5, H), h);
    bevel.stops = colors.bevelSaperatorOverOutOfFocus();
    // 180 runs the gradient from right to left: location 0 lies at w - 1, beside the dark line in
    // the last column.
    bevel.angle = 180;
    return {
        fillShape(flipped(QRectF(0, 0, w, H), h), colors.outOfFocusTint()),
        bevel,
        fillShape(flipped(QRectF(0, 0, w - 2, 1), h), colors.bevelSeparatorMedium()),
        fillShape(flipped(QRectF(0, H - 1, w - 2, 1), h), colors.bevelSeparatorMedium()),
        fillShape(flipped(QRectF(0, 1, w - 3, 1), h), colors.bevelSeparatorLight()),
        fillShape(flipped(QRectF(0, H - 2, w - 3, 1), h), colors.bevelSeparatorLight()),
        fillShape(flipped(QRectF(w - 1, 0, 1, H), h), colors.bevelSeparatorDark()),
    };
}

QList<DecorationShape> HVDataSelectionDecorations::bottomBarEdge(QSizeF bounds, const HVColorManager& colors)
{
    return {fillShape(flipped(QRectF(bounds.width() - 1, 0, 1, 36), bounds.height()),
                      colors.bottomContentBorderSeparatorDark())};
}

HVDataSelectionDecorations::NotchColors HVDataSelectionDecorations::notchColors(bool windowIsMain)
{
    // A window that is not main keeps the first level and raises the other two, from 0.89 to 0.95
    // and 0.5 to 0.7, which softens the notch.
    if (windowIsMain)
        return {BarPaint::white(0.96), BarPaint::white(0.89), BarPaint::white(0.5)};
    return {BarPaint::white(0.96), BarPaint::white(0.95), BarPaint::white(0.7)};
}

QList<DecorationShape> HVDataSelectionDecorations::notch(const NotchColors& colors)
{
    // The order matters: the light line lies one point below the dark one, and the fill comes last
    // and covers the inner side of both.
    return {
        pathShape(DecorationShape::Kind::Stroke, curve(1.5, 5.5, false), colors.dark, 1.4),
        pathShape(DecorationShape::Kind::Stroke, curve(0.5, 4.5, false), colors.light, 1.2),
        pathShape(DecorationShape::Kind::FillPath, curve(0, 3.8, true), colors.medium, 0),
    };
}

QColor HVDataSelectionDecorations::glowColor()
{
    return QColor::fromRgbF(0.3239f, 0.2861f, 0.1880f, 1.0f);
}

QList<DecorationShape> HVDataSelectionDecorations::notchGlow(double opacity)
{
    if (opacity <= 0)
        return {};
    // A soft shadow of radius 4 around the notch's outer curve, 0.5 points higher: rings
    // of falling strength, widest first.
    QPainterPath outline = curve(1.5, 5.5, false).translated(0, -0.5);
    QList<DecorationShape> shapes;
    // Each ring has the same alpha; the strength comes from overlap. The widths are 9.4, 7.4, 5.4
    // and 3.4, so at full opacity the middle lies under four layers of 0.22, about 0.63 in all,
    // and the rim under one.
    for (int ring = 4; ring >= 1; --ring) {
        QColor color = glowColor();
        color.setAlphaF(float(std::clamp(opacity * 0.22, 0.0, 1.0)));
        shapes << pathShape(DecorationShape::Kind::Stroke, outline, color, 1.4 + 2.0 * ring);
    }
    return shapes;
}

double HVDataSelectionDecorations::glowOpacity(double elapsed)
{
    if (elapsed <= 0)
        return 1;
    if (elapsed >= kGlowSeconds)
        return 0;
    static const QEasingCurve easing(QEasingCurve::InOutQuad);
    // Fades slowly at both ends: a quarter of the way gives 0.875, half gives 0.5, three quarters
    // 0.125.
    return 1 - easing.valueForProgress(elapsed / kGlowSeconds);
}

void HVDataSelectionDecorations::paint(QPainter& painter, const QList<DecorationShape>& shapes)
{
    for (const DecorationShape& shape : shapes) {
        switch (shape.kind) {
        case DecorationShape::Kind::Fill:
            if (shape.rect.width() > 0 && shape.rect.height() > 0)
                painter.fillRect(shape.rect, shape.color);
            break;
        case DecorationShape::Kind::Gradient:
            // Handing gradients to BarPaint keeps one meaning of the angle and skips empty
            // rectangles there too.
            BarPaint::paint(painter, {BarPaint::gradient(shape.rect, shape.stops, shape.angle)});
            break;
        case DecorationShape::Kind::Image: {
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            const QImage image = HVDataSelectionDropArtwork::image(shape.image, ratio);
            if (image.isNull())
                break;
            // The shape's source is in points, while drawImage expects image pixels: at ratio 2,
            // (0, 0, 20, 8) becomes (0, 0, 40, 16).
            const QRectF source(shape.source.topLeft() * ratio, shape.source.size() * ratio);
            painter.save();
            // Multiplied, not replaced, so an opacity the caller has set on the painter still
            // counts.
            painter.setOpacity(painter.opacity() * shape.opacity);
            painter.drawImage(shape.rect, image, source);
            painter.restore();
            break;
        }
        case DecorationShape::Kind::Stroke: {
            // Saving and restoring keeps antialiasing from reaching later fills, whose one-point
            // lines could blur at fractional positions.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(shape.color, shape.lineWidth);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.strokePath(shape.path, pen);
            painter.restore();
            break;
        }
        case DecorationShape::Kind::FillPath:
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(shape.path, shape.color);
            painter.restore();
            break;
        }
    }
}
