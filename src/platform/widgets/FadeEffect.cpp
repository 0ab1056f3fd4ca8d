#include "platform/widgets/FadeEffect.h"

#include <QPainter>

FadeEffect::FadeEffect(QObject* parent) : QGraphicsEffect(parent) {}

void FadeEffect::setOpacity(qreal opacity)
{
    opacity = qBound(qreal(0), opacity, qreal(1));
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    // The effect's own update leaves the source's cached picture valid.
    update();
    emit opacityChanged(opacity);
}

void FadeEffect::sourceChanged(ChangeFlags)
{
    m_picture = QPixmap();
}

void FadeEffect::draw(QPainter* painter)
{
    if (qFuzzyIsNull(m_opacity)) {
        m_picture = QPixmap();
        return;
    }
    if (qFuzzyIsNull(m_opacity - 1)) {
        m_picture = QPixmap();
        drawSource(painter);
        return;
    }
    Place place;
    if (const QPaintDevice* device = painter->device()) {
        place.deviceSize = QSize(device->width(), device->height());
        place.devicePixelRatio = device->devicePixelRatio();
    }
    place.transform = painter->worldTransform();
    place.rect = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();
    // Detached: the source's cache no longer shares the picture, so the widget changed.
    if (m_picture.isNull() || m_picture.isDetached() || !(place == m_place)) {
        m_picture = QPixmap(); // let go first: the new picture's sharing is read next time
        m_picture = sourcePixmap(Qt::DeviceCoordinates, &m_offset, QGraphicsEffect::NoPad);
        m_place = place;
        ++m_picturesMade;
    }
    if (m_picture.isNull())
        return;
    painter->save();
    painter->setOpacity(m_opacity);
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(m_offset, m_picture);
    painter->restore();
}
