// The frame of the token fields (the column tokens of the CSV sheets): the field's
// contents are clipped to a rounded rectangle of radius 5, and a bezeled field strokes
// that rectangle 2 pixels wide in grey 0.66. The token field itself draws its tokens in
// between. Pure geometry and painting; main thread when painting widgets.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <functional>

class QPainter;

class HVTokenFieldCell
{
public:
    static QColor bezelColor() { return QColor::fromRgbF(0.66f, 0.66f, 0.66f); }
    static QPainterPath framePath(const QRectF& frame);
    // Clips to the frame path, lets `drawContents` paint, then strokes the bezel when asked.
    static void drawWithFrame(QPainter& painter, const QRectF& frame, bool bezeled,
                              const std::function<void(QPainter&)>& drawContents);
    // Where the tokens are drawn: the default rectangle moved to 1, 6, 2 wider, 6 less high.
    static QRectF drawingRectForBounds(const QRectF& defaultRect);
};
