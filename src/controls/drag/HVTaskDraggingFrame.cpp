/*
 * Draws a row's frame as four filled strips on a transparent image.
 */
#include "controls/drag/HVTaskDraggingFrame.h"

#include <QPainter>

QRectF HVTaskDraggingFrame::frameRect(QSize size)
{
    return QRectF(0, 1, size.width(), size.height() - 1);
}

QColor HVTaskDraggingFrame::frameColor()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

QImage HVTaskDraggingFrame::image(double devicePixelRatio) const
{
    // A ratio of zero or less would give an image without pixels, so it counts as 1.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(m_size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QRectF rect = frameRect(m_size);
    // A frame of height 1 leaves a rect of height 0: the image stays blank.
    if (rect.width() < 1 || rect.height() < 1)
        return image;
    QPainter painter(&image);
    const QColor color = frameColor();
    // Four 1-point lines inside the rect, as a frame of the rect draws them.
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), color);
    // QRectF::bottom() is the true edge: in a frame 24 high the rect ends at 24 and this line
    // fills 23 to 24.
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), color);
    painter.fillRect(QRectF(rect.left(), rect.top(), 1, rect.height()), color);
    painter.fillRect(QRectF(rect.right() - 1, rect.top(), 1, rect.height()), color);
    return image;
}
