/*
 * Replaces the style's tool button drawing with a bare triangle: the checked state picks its
 * direction and the pressed state its grey.
 */
#include "mainwindow/tree/cells/TaskTreeDisclosureButton.h"

#include <QPainter>

TaskTreeDisclosureButton::TaskTreeDisclosureButton(QWidget* parent) : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

QPolygonF TaskTreeDisclosureButton::triangle(bool open)
{
    if (open)
        return QPolygonF({QPointF(3, 4.5), QPointF(11, 4.5), QPointF(7, 10)});
    return QPolygonF({QPointF(4.5, 3), QPointF(10, 7), QPointF(4.5, 11)});
}

QColor TaskTreeDisclosureButton::ink(bool pressed)
{
    return pressed ? QColor::fromRgbF(0.2f, 0.2f, 0.2f) : QColor::fromRgbF(0.42f, 0.42f, 0.42f);
}

void TaskTreeDisclosureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the 14-point square in the widget: a 20 × 26 button shifts the triangle by 3 and 6.
    painter.translate((width() - kSize) / 2.0, (height() - kSize) / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink(isDown()));
    painter.drawPolygon(triangle(isChecked()));
}
