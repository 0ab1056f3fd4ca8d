/*
 * Paints a field's contents clipped to a rounded path, then strokes the same path on top as the
 * bezel.
 */
#include "controls/fields/HVTokenFieldCell.h"

#include <QPainter>

QPainterPath HVTokenFieldCell::framePath(const QRectF& frame)
{
    QPainterPath path;
    path.addRoundedRect(frame, 5, 5);
    return path;
}

void HVTokenFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool bezeled,
                                     const std::function<void(QPainter&)>& drawContents)
{
    const QPainterPath path = framePath(frame);
    painter.save();
    painter.setClipPath(path);
    if (drawContents)
        drawContents(painter);
    if (bezeled) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The clip is still set, so the outer half of this stroke is cut off.
        painter.setPen(QPen(bezelColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

QRectF HVTokenFieldCell::drawingRectForBounds(const QRectF& defaultRect)
{
    // The origin of defaultRect is ignored: 100 by 30 anywhere becomes 102 by 24.
    return QRectF(1, 6, defaultRect.width() + 2, defaultRect.height() - 6);
}
