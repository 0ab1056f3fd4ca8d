/*
 * Replaces Qt's text cursor by a line the field paints itself. hideSystemCursor() is called once
 * per field; rect() and draw() serve each paint.
 */
#include "controls/fields/HVInsertionPoint.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace {

// The application's style with a text cursor width of 0.
class NoTextCursorStyle final : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* noTextCursorStyle()
{
    // One instance for every field, owned by the application object.
    static QPointer<QStyle> style;
    // The QPointer becomes null when the application object deletes the style, so a later call
    // builds a new one instead of using a dangling pointer.
    if (!style) {
        style = new NoTextCursorStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void HVInsertionPoint::hideSystemCursor(QLineEdit* edit)
{
    // setStyle() does not take ownership, which is why one style can serve many fields.
    if (edit)
        edit->setStyle(noTextCursorStyle());
}

QRectF HVInsertionPoint::rect(const QRect& cursorRect, double top, double height)
{
    // Integer division keeps the line on a whole pixel: left 10 and width 9 give x = 14.
    const double x = cursorRect.left() + cursorRect.width() / 2;
    return QRectF(x, top < 0 ? cursorRect.top() : top, 1.0, height);
}

void HVInsertionPoint::draw(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.fillRect(rect, color);
}
