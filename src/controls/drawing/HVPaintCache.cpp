/*
 * Redraws the kept pixmap only when its key changes or it was dropped, and otherwise just copies
 * it. An opaque underlay adds a step that flattens the new picture onto that colour.
 */
#include "controls/drawing/HVPaintCache.h"

#include <QImage>
#include <QPainter>

void HVPaintCache::setUnderlay(const QColor& colour)
{
    if (colour == m_underlay)
        return;
    m_underlay = colour;
    // The kept picture may have the old colour blended in, so it must be redrawn.
    m_pixmap = QPixmap();
}

QImage HVPaintCache::composedOver(const QImage& picture, const QColor& underlay)
{
    QImage composed(picture.size(), QImage::Format_RGB32);
    // Matching ratios make the picture land pixel for pixel, without scaling.
    composed.setDevicePixelRatio(picture.devicePixelRatio());
    composed.fill(underlay);
    QPainter onComposed(&composed);
    onComposed.drawImage(0, 0, picture);
    onComposed.end();
    return composed;
}

void HVPaintCache::paint(QPainter& painter, QPoint origin, QSize size, qreal devicePixelRatio, quint64 state,
                         const std::function<void(QPainter&)>& draw)
{
    if (size.isEmpty())
        return;
    if (m_pixmap.isNull() || m_size != size || m_ratio != devicePixelRatio || m_state != state) {
        // The pixmap is sized in device pixels; setting the ratio lets `draw` work in the view's
        // own coordinates.
        QPixmap pixmap(size * devicePixelRatio);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        onPixmap.setFont(painter.font());
        draw(onPixmap);
        onPixmap.end();
        if (isOpaque()) // drawn on a clear pixmap first and then over the colour, as the repaint would
            pixmap = QPixmap::fromImage(composedOver(pixmap.toImage(), m_underlay));
        m_pixmap = pixmap;
        m_size = size;
        m_ratio = devicePixelRatio;
        m_state = state;
    }
    painter.drawPixmap(origin, m_pixmap);
}
