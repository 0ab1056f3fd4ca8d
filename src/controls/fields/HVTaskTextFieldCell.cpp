/*
 * Works out where a task name's editor and text stand, from rectangles alone.
 */
#include "controls/fields/HVTaskTextFieldCell.h"

QRect HVTaskTextFieldCell::editingFrame(const QRect& fieldFrame, bool fieldDrawsBackground)
{
    QRect frame = fieldFrame;
    // Only the right edge moves: a field 100 wide gives 98 with a background, 96 without.
    frame.setWidth(fieldFrame.width() - (fieldDrawsBackground ? 2 : 4));
    return frame;
}

QRectF HVTaskTextFieldCell::drawingRect(const QRectF& drawingRectForBounds, double fieldFrameX)
{
    QRectF rect = drawingRectForBounds;
    if (fieldFrameX == 3)
        rect.moveLeft(2);
    return rect;
}
