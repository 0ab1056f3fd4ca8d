/*
 * Paints the dots straight onto the widget's last two rows, dark above light, at each offset
 * across the width. In a taller widget the rows above stay unpainted.
 */
#include "controls/drawing/HVDottedSeparationLineHorizontal.h"

#include "controls/drawing/DottedLine.h"

#include <QPainter>

void HVDottedSeparationLineHorizontal::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int bottom = height() - 1;
    for (int x : DottedLine::dotOffsets(width())) {
        painter.fillRect(QRect(x, bottom - 1, 1, 1), DottedLine::darkColor());
        painter.fillRect(QRect(x, bottom, 1, 1), DottedLine::lightColor());
    }
}
