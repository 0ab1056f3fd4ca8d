/*
 * Fills the whole widget with a left-to-right gradient, built anew at each paint so that it spans
 * the current width.
 */
#include "controls/drawing/HVSeparationLine.h"

#include "util/colours/HVColorManager.h"

#include <QPainter>

HVSeparationLine::HVSeparationLine(QWidget* parent) : QWidget(parent) {}

void HVSeparationLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
    gradient.setStops(HVColorManager::sharedColorManager().popoverFadingLine());
    painter.fillRect(rect(), gradient);
}
