// Insertion points that fields draw themselves, in their own colour and height: Qt's
// own text cursor is hidden in those fields (a shared style answers a cursor width of
// 0) and the field paints a steady one-pixel line while it has the focus.
#pragma once

#include <QColor>
#include <QRectF>

class QLineEdit;
class QPainter;

class HVInsertionPoint
{
public:
    // The dark brown of the editors' insertion points.
    static QColor darkBrown() { return QColor::fromRgbF(0.1534f, 0.0912f, 0.0262f, 1.0f); }

    // Hides the line edit's own text cursor (main thread, after the QApplication exists).
    static void hideSystemCursor(QLineEdit* edit);
    // Where a field draws its insertion point: one pixel wide at the cursor's x; the top
    // at `top` (or the cursor's own top when negative) and `height` high.
    static QRectF rect(const QRect& cursorRect, double top, double height);
    static void draw(QPainter& painter, const QRectF& rect, const QColor& color);
};
