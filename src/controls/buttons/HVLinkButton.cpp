/*
 * Tracks whether the pointer is inside a flat button and paints a rounded highlight behind its
 * title while it is. Entering and leaving set the flag and request the repaint that shows the
 * change.
 */
#include "controls/buttons/HVLinkButton.h"

#include <QPainter>
#include <QPainterPath>

HVLinkButton::HVLinkButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFlat(true);
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
}

QRectF HVLinkButton::hoverRect() const
{
    return QRectF(0, 0, width() - 1, height());
}

void HVLinkButton::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    update();
    QPushButton::enterEvent(event);
}

void HVLinkButton::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    update();
    QPushButton::leaveEvent(event);
}

void HVLinkButton::paintEvent(QPaintEvent* event)
{
    // The highlight goes first so the title lands on top, and the painter ends with this block
    // because the base class opens its own on the same widget.
    if (m_mouseInside) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.addRoundedRect(hoverRect(), 2, 2);
        painter.fillPath(path, hoverColor());
    }
    QPushButton::paintEvent(event);
}
