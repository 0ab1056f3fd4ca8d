/*
 * Draws a widget's whole content into an image at device resolution, then copies the requested
 * area from it for as long as the image still fits.
 */
#include "controls/drawing/PaintCache.h"

#include <QPainter>
#include <QWidget>

void PaintCache::paint(QWidget& widget, const QRect& area, const std::function<void(QPainter&)>& draw)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    if (m_image.isNull() || m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        draw(painter);
    }
    QPainter painter(&widget);
    // The source rect is in image pixels: at ratio 2, an area at (10, 20) is read from (20, 40).
    painter.drawImage(QRectF(area), m_image, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}
