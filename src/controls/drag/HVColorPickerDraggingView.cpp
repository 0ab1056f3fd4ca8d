/*
 * Draws one rounded square through paintSquare(), either on the widget or into a pixmap, so that
 * both look alike.
 */
#include "controls/drag/HVColorPickerDraggingView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

HVColorPickerDraggingView::HVColorPickerDraggingView(const QColor& color, QWidget* parent)
    : QWidget(parent), m_fillColor(color.isValid() ? color : QColor(Qt::black))
{
    // The 21.3-point square gets a whole 22 points, which leaves a thin clear strip at the right
    // and bottom.
    const int side = int(std::ceil(kSide));
    resize(side, side);
}

void HVColorPickerDraggingView::paintSquare(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, kSide, kSide), 3, 3);
    painter.fillPath(square, m_fillColor);
}

void HVColorPickerDraggingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSquare(painter);
}

QPixmap HVColorPickerDraggingView::getImage(qreal ratio) const
{
    const int side = int(std::ceil(kSide));
    QPixmap picture(QSize(side, side) * ratio);
    // Lets the painter work in points: at ratio 2 the pixmap has 44 pixels a side.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintSquare(painter);
    return picture;
}
