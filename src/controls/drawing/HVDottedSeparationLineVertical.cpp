/*
 * Counts the offsets upward from the last row, so the pattern stays anchored at the bottom: with
 * height 100, light dots fall on rows 99, 96 and so on, each with a dark one just above.
 */
#include "controls/drawing/HVDottedSeparationLineVertical.h"

#include "controls/drawing/DottedLine.h"

#include <QPainter>

void HVDottedSeparationLineVertical::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int bottom = height() - 1;
    for (int y : DottedLine::dotOffsets(height())) {
        painter.fillRect(QRect(0, bottom - y, 1, 1), DottedLine::lightColor());
        painter.fillRect(QRect(0, bottom - y - 1, 1, 1), DottedLine::darkColor());
    }
}
