/*
 * Replays a picture's operations in order on a painter, turning the y axis over on the way. Each
 * rectangle is flipped once before its operation is handled, while text is placed by its baseline.
 * The painter's state is saved around the whole replay, and clips nest inside that.
 */
#include "menubar/StatusItemPainter.h"

#include "menubar/StatusItemArtwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace StatusItemPainter {

namespace {

QRectF flipped(const QRectF& r, double height)
{
    // In a bar 22 high, a rectangle at y = 4 with height 15 lands at 22 - 4 - 15 = 3.
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

// The gradient from the item's first colour to its second along `angle` (degrees in the
// picture's coordinates, y upward), across `rect` (already flipped).
QLinearGradient fillGradient(const QRectF& rect, double angle)
{
    const double a = qDegreesToRadians(angle);
    // The direction in the painter's coordinates (y downward).
    const QPointF d(std::cos(a), -std::sin(a));
    // Half the rectangle's length along the direction, so the end colours fall on its edges: at 90
    // degrees and a height of 16 this is 8 either side of the centre.
    const double extent = std::abs(d.x()) * rect.width() / 2 + std::abs(d.y()) * rect.height() / 2;
    const QPointF c = rect.center();
    QLinearGradient g(c - d * extent, c + d * extent);
    g.setColorAt(0, StatusItemAppearance::fillGradientStart());
    g.setColorAt(1, StatusItemAppearance::fillGradientEnd());
    return g;
}

} // namespace

QColor highlightColour()
{
    return QColor(48, 120, 210);
}

QColor barColour(bool darkMode)
{
    return darkMode ? QColor(38, 38, 40) : QColor(232, 232, 232);
}

void paint(QPainter& painter, const StatusItemPicture& picture)
{
    const double h = picture.bounds.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const StatusItemDrawOp& op : picture.ops) {
        const QRectF r = flipped(op.rect, h);
        switch (op.kind) {
        case StatusItemDrawOp::Kind::HighlightFill:
            painter.fillRect(r, highlightColour());
            break;
        case StatusItemDrawOp::Kind::ClipRounded: {
            // Matched by the Restore operation, so a picture must contain the two in pairs.
            painter.save();
            QPainterPath path;
            path.addRoundedRect(r, op.radius, op.radius);
            // Intersecting keeps any clip the caller had already set.
            painter.setClipPath(path, Qt::IntersectClip);
            break;
        }
        case StatusItemDrawOp::Kind::Gradient:
            painter.fillRect(r, fillGradient(r, op.angle));
            break;
        case StatusItemDrawOp::Kind::FillRect:
            painter.fillRect(r, op.colour);
            break;
        case StatusItemDrawOp::Kind::StrokeRounded: {
            QPainterPath path;
            path.addRoundedRect(r, op.radius, op.radius);
            painter.setPen(QPen(op.colour, op.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            break;
        }
        case StatusItemDrawOp::Kind::Restore:
            painter.restore();
            break;
        case StatusItemDrawOp::Kind::Image:
            StatusItemArtwork::paint(painter, op.name, r);
            break;
        case StatusItemDrawOp::Kind::Text: {
            const QFont font = op.attributes.font();
            // Metrics are taken for the painter's own device, whose resolution may differ from the
            // screen's.
            const QFontMetricsF metrics(font, painter.device());
            painter.setFont(font);
            const QColor colour = op.attributes.foregroundColor();
            painter.setPen(colour.isValid() ? colour : QColor(Qt::black));
            // drawText() expects the baseline, which lies one descent above the line box's bottom.
            // With a height of 22, a point at y = 4 and a descent of 3, it is 15.
            painter.drawText(QPointF(op.point.x(), h - op.point.y() - metrics.descent()), op.text);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace StatusItemPainter
