#include "platform/widgets/FadeEffect.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

FadeEffect::FadeEffect(QObject* parent) : QGraphicsEffect(parent) {}

void FadeEffect::setOpacity(qreal opacity)
{
    opacity = qBound(qreal(0), opacity, qreal(1));
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    // The effect's own update leaves the source's cached picture valid. With a picture
    // kept, only its painted part changes: the update is narrowed to it (boundingRectFor).
    m_stepping = !m_picture.isNull() && !m_stepRect.isEmpty();
    update();
    m_stepping = false;
    emit opacityChanged(opacity);
}

QRectF FadeEffect::boundingRectFor(const QRectF& sourceRect) const
{
    return m_stepping ? sourceRect.intersected(QRectF(m_stepRect)) : sourceRect;
}

void FadeEffect::sourceChanged(ChangeFlags)
{
    m_picture = QPixmap();
    m_stepRect = QRect();
}

void FadeEffect::draw(QPainter* painter)
{
    if (qFuzzyIsNull(m_opacity)) {
        m_picture = QPixmap();
        m_stepRect = QRect();
        return;
    }
    if (qFuzzyIsNull(m_opacity - 1)) {
        m_picture = QPixmap();
        m_stepRect = QRect();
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
        m_painted = paintedRect(m_picture);
        // The painted part in the widget's own coordinates, when the picture lies on the
        // device as the widget does (moved by whole pixels, nothing else); else unknown.
        m_stepRect = QRect();
        if (place.transform.type() <= QTransform::TxTranslate && m_picture.devicePixelRatio() == 1 &&
            place.devicePixelRatio == 1)
            m_stepRect = m_painted.translated(m_offset - place.rect.topLeft());
        ++m_picturesMade;
    }
    if (m_picture.isNull() || m_painted.isEmpty())
        return;
    painter->save();
    painter->setOpacity(m_opacity);
    painter->setWorldTransform(QTransform());
    if (m_painted == m_picture.rect())
        painter->drawPixmap(m_offset, m_picture);
    else
        painter->drawPixmap(m_offset + m_painted.topLeft(), m_picture, m_painted);
    painter->restore();
}

QRect FadeEffect::paintedRect(const QPixmap& picture)
{
    // At another pixel ratio the picture is drawn whole, as it always was.
    if (!picture.hasAlphaChannel() || picture.devicePixelRatio() != 1)
        return picture.rect();
    const QImage image = picture.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return picture.rect();
    // A clear pixel of a premultiplied picture is all zero.
    const auto clearRow = [&image](int y, int left, int right) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        return std::all_of(line + left, line + right, [](quint32 pixel) { return pixel == 0; });
    };
    const auto clearColumn = [&image](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if (reinterpret_cast<const quint32*>(image.constScanLine(y))[x] != 0)
                return false;
        return true;
    };
    int top = 0;
    int bottom = image.height();
    while (top < bottom && clearRow(top, 0, image.width()))
        ++top;
    while (bottom > top && clearRow(bottom - 1, 0, image.width()))
        --bottom;
    int left = 0;
    int right = image.width();
    while (left < right && clearColumn(left, top, bottom))
        ++left;
    while (right > left && clearColumn(right - 1, top, bottom))
        --right;
    return QRect(left, top, right - left, bottom - top);
}
