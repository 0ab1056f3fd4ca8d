#include "controls/drawing/HVPaintCache.h"

#include <QPainter>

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
        m_pixmap = pixmap;
        m_size = size;
        m_ratio = devicePixelRatio;
        m_state = state;
    }
    painter.drawPixmap(origin, m_pixmap);
}
