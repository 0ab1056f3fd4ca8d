#include "mainwindow/HVDataSelectionDecorations.h"

#include "mainwindow/BarPaint.h"
#include "mainwindow/HVDataSelectionDropArtwork.h"

#include "util/HVColorManager.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

DecorationPiece fillPiece(const QRectF& rect, const QColor& color)
{
    DecorationPiece piece;
    piece.kind = DecorationPiece::Kind::Fill;
    piece.rect = rect;
    piece.color = color;
    return piece;
}

DecorationPiece imagePiece(const QString& name, const QRectF& rect, const QRectF& source, double opacity)
{
    DecorationPiece piece;
    piece.kind = DecorationPiece::Kind::Image;
    piece.image = name;
    piece.rect = rect;
    piece.source = source;
    piece.opacity = opacity;
    return piece;
}

DecorationPiece pathPiece(DecorationPiece::Kind kind, const QPainterPath& path, const QColor& color, double lineWidth)
{
    DecorationPiece piece;
    piece.kind = kind;
    piece.path = path;
    piece.color = color;
    piece.lineWidth = lineWidth;
    return piece;
}

// The notch's three curves, y upwards from the bottom of the view as drawn.
QPainterPath curve(double baseY, double peakY, bool closed)
{
    const double h = HVDataSelectionDecorations::kNotchSize.height();
    QPainterPath path(QPointF(7.5, h - baseY));
    path.lineTo(12, h - peakY);
    path.lineTo(16.5, h - baseY);
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace

bool DecorationPiece::operator==(const DecorationPiece& other) const
{
    return kind == other.kind && rect == other.rect && color == other.color && stops == other.stops &&
           angle == other.angle && image == other.image && source == other.source && opacity == other.opacity &&
           path == other.path && lineWidth == other.lineWidth;
}

QRectF HVDataSelectionDecorations::flipped(const QRectF& rect, double viewHeight)
{
    return QRectF(rect.x(), viewHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QList<DecorationPiece> HVDataSelectionDecorations::dropTarget(bool merge, int tier, bool rowIsSelected,
                                                              const HVColorManager& colors)
{
    const double h = kDropTargetSize.height();
    if (!merge) {
        const QRectF arrow(QPointF(0, 0), kDropArrowSize);
        return {imagePiece(HVDataSelectionDropArtwork::kArrow, flipped(arrow, h), arrow, kMarkerOpacity)};
    }
    const QString name = HVDataSelectionDropArtwork::mergeImageName(tier);
    if (name.isEmpty())
        return {};
    QList<DecorationPiece> pieces;
    if (tier == 1 || tier == 2) {
        const QColor tierColor = tier == 1 ? colors.dataSelectionTier1Color() : colors.dataSelectionTier2Color();
        const double x = tier == 1 ? 11 : 26;
        pieces << fillPiece(flipped(QRectF(x, 6, 10, 9), h), rowIsSelected ? tierColor : colors.outOfFocusColor());
    }
    pieces << imagePiece(name, flipped(QRectF(QPointF(0, 3), kMergeMarkerSize), h),
                         QRectF(QPointF(0, 0), kMergeMarkerSize), kMarkerOpacity);
    return pieces;
}

QList<DecorationPiece> HVDataSelectionDecorations::dropTargetTitlebarPart()
{
    // The arrow's top 8 points: (0, 23, 20, 8) in the arrow's own upward coordinates.
    const QRectF source = flipped(QRectF(0, 23, 20, 8), kDropArrowSize.height());
    return {imagePiece(HVDataSelectionDropArtwork::kArrow, QRectF(QPointF(0, 0), kDropTargetTitlebarSize), source,
                       kTitlebarPartOpacity)};
}

QPointF HVDataSelectionDecorations::dropTargetOrigin(int row, bool merge, int targetAncestorTiers)
{
    double x = 0;
    if (merge)
        x = targetAncestorTiers == 2 ? 4 : 0;
    else
        x = targetAncestorTiers == 0 ? 25 : 35;
    return QPointF(x, 26.0 * row - 8);
}

QPointF HVDataSelectionDecorations::dropTargetTitlebarOrigin(int headerHeight)
{
    return QPointF(25, headerHeight - kDropTargetTitlebarSize.height());
}

QList<DecorationPiece> HVDataSelectionDecorations::scrollViewFrame(QSizeF bounds, const HVColorManager& colors,
                                                                   int clearTop)
{
    const double w = bounds.width();
    const double h = bounds.height();
    const double H = h - clearTop;
    if (H <= 0 || w <= 0)
        return {};
    DecorationPiece bevel;
    bevel.kind = DecorationPiece::Kind::Gradient;
    bevel.rect = flipped(QRectF(w - 6, 0, 5, H), h);
    bevel.stops = colors.bevelSaperatorOverOutOfFocus();
    bevel.angle = 180;
    return {
        fillPiece(flipped(QRectF(0, 0, w, H), h), colors.outOfFocusTint()),
        bevel,
        fillPiece(flipped(QRectF(0, 0, w - 2, 1), h), colors.bevelSeparatorMedium()),
        fillPiece(flipped(QRectF(0, H - 1, w - 2, 1), h), colors.bevelSeparatorMedium()),
        fillPiece(flipped(QRectF(0, 1, w - 3, 1), h), colors.bevelSeparatorLight()),
        fillPiece(flipped(QRectF(0, H - 2, w - 3, 1), h), colors.bevelSeparatorLight()),
        fillPiece(flipped(QRectF(w - 1, 0, 1, H), h), colors.bevelSeparatorDark()),
    };
}

QList<DecorationPiece> HVDataSelectionDecorations::bottomBarEdge(QSizeF bounds, const HVColorManager& colors)
{
    return {fillPiece(flipped(QRectF(bounds.width() - 1, 0, 1, 36), bounds.height()),
                      colors.bottomContentBorderSeparatorDark())};
}

HVDataSelectionDecorations::NotchColors HVDataSelectionDecorations::notchColors(bool windowIsMain)
{
    if (windowIsMain)
        return {BarPaint::white(0.96), BarPaint::white(0.89), BarPaint::white(0.5)};
    return {BarPaint::white(0.96), BarPaint::white(0.95), BarPaint::white(0.7)};
}

QList<DecorationPiece> HVDataSelectionDecorations::notch(const NotchColors& colors)
{
    return {
        pathPiece(DecorationPiece::Kind::Stroke, curve(1.5, 5.5, false), colors.dark, 1.4),
        pathPiece(DecorationPiece::Kind::Stroke, curve(0.5, 4.5, false), colors.light, 1.2),
        pathPiece(DecorationPiece::Kind::FillPath, curve(0, 3.8, true), colors.medium, 0),
    };
}

QColor HVDataSelectionDecorations::glowColor()
{
    return QColor::fromRgbF(0.3239f, 0.2861f, 0.1880f, 1.0f);
}

QList<DecorationPiece> HVDataSelectionDecorations::notchGlow(double opacity)
{
    if (opacity <= 0)
        return {};
    // A soft shadow of radius 4 around the notch's outer curve, 0.5 points higher: rings
    // of falling strength, widest first.
    QPainterPath outline = curve(1.5, 5.5, false).translated(0, -0.5);
    QList<DecorationPiece> pieces;
    for (int ring = 4; ring >= 1; --ring) {
        QColor color = glowColor();
        color.setAlphaF(float(std::clamp(opacity * 0.22, 0.0, 1.0)));
        pieces << pathPiece(DecorationPiece::Kind::Stroke, outline, color, 1.4 + 2.0 * ring);
    }
    return pieces;
}

double HVDataSelectionDecorations::glowOpacity(double elapsed)
{
    if (elapsed <= 0)
        return 1;
    if (elapsed >= kGlowSeconds)
        return 0;
    static const QEasingCurve easing(QEasingCurve::InOutQuad);
    return 1 - easing.valueForProgress(elapsed / kGlowSeconds);
}

void HVDataSelectionDecorations::paint(QPainter& painter, const QList<DecorationPiece>& pieces)
{
    for (const DecorationPiece& piece : pieces) {
        switch (piece.kind) {
        case DecorationPiece::Kind::Fill:
            if (piece.rect.width() > 0 && piece.rect.height() > 0)
                painter.fillRect(piece.rect, piece.color);
            break;
        case DecorationPiece::Kind::Gradient:
            BarPaint::paint(painter, {BarPaint::gradient(piece.rect, piece.stops, piece.angle)});
            break;
        case DecorationPiece::Kind::Image: {
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            const QImage image = HVDataSelectionDropArtwork::image(piece.image, ratio);
            if (image.isNull())
                break;
            const QRectF source(piece.source.topLeft() * ratio, piece.source.size() * ratio);
            painter.save();
            painter.setOpacity(painter.opacity() * piece.opacity);
            painter.drawImage(piece.rect, image, source);
            painter.restore();
            break;
        }
        case DecorationPiece::Kind::Stroke: {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(piece.color, piece.lineWidth);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.strokePath(piece.path, pen);
            painter.restore();
            break;
        }
        case DecorationPiece::Kind::FillPath:
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(piece.path, piece.color);
            painter.restore();
            break;
        }
    }
}
