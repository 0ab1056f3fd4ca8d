/*
 * Fills and then strokes one rounded path at each paint, so the outline lies over the background's
 * edge.
 */
#include "controls/views/HVDashedContainerView.h"

#include <QPainter>
#include <QPainterPath>

HVDashedContainerView::HVDashedContainerView(QWidget* parent) : QWidget(parent) {}

void HVDashedContainerView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void HVDashedContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps the 1-wide stroke on whole pixels: at width 100 it covers 0 to 1
    // and 99 to 100.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.0, 5.0);
    if (m_backgroundColor.isValid())
        painter.fillPath(box, m_backgroundColor);
    QPen pen(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 1.0);
    pen.setDashPattern({3.0, 2.0});
    pen.setDashOffset(0);
    painter.strokePath(box, pen);
}
