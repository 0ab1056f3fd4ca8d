#include "controls/drawing/HVPaintCache.h"

#include <QImage>
#include <QPainter>

void HVPaintCache::setUnderlay(const QColor& colour)
{
    if (colour == m_underlay)
        return;
    m_underlay = colour;
    m_pixmap = QPixmap();
}

void HVPaintCache::paint(QPainter& painter, QPoint origin, QSize size, qreal devicePixelRatio, quint64 state,
                         const std::function<void(QPainter&)>& draw)
{
    if (size.isEmpty())
        return;
    if (m_pixmap.isNull() || m_size != size || m_ratio != devicePixelRatio || m_state != state) {
        QPixmap pixmap(size * devicePixelRatio);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        onPixmap.setFont(painter.font());
        draw(onPixmap);
        onPixmap.end();
        if (isOpaque()) {
            // Drawn on a clear pixmap first and then over the colour, as the repaint would.
            QImage composed(pixmap.size(), QImage::Format_RGB32);
            composed.setDevicePixelRatio(devicePixelRatio);
            composed.fill(m_underlay);
            QPainter onComposed(&composed);
            onComposed.drawPixmap(0, 0, pixmap);
            onComposed.end();
            pixmap = QPixmap::fromImage(std::move(composed));
        }
        m_pixmap = pixmap;
        m_size = size;
        m_ratio = devicePixelRatio;
        m_state = state;
    }
    painter.drawPixmap(origin, m_pixmap);
}
