#include "controls/views/HVDataDisplayOverlayView.h"

#include "util/colours/HVColorManager.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

HVDataDisplayOverlayView::HVDataDisplayOverlayView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataDisplayOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF HVDataDisplayOverlayView::dashedFrameRect(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(10.5, 10.5, -10.5, -10.5);
}

void HVDataDisplayOverlayView::paintDashedFrame(QPainter& painter, QSizeF size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(HVColorManager::sharedColorManager().separatorOverOutOfFocusLight(), 1);
    pen.setDashPattern({3.0, 2.0});
    pen.setDashOffset(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(dashedFrameRect(size), 8, 8);
    painter.restore();
}

QRectF HVDataDisplayOverlayView::maskRect(QSizeF size)
{
    return QRectF(5.5, 5.5, size.width() - 11, size.height() - 11);
}

QColor HVDataDisplayOverlayView::maskColor()
{
    QColor color = HVColorManager::sharedColorManager().dataSelectionTier1Color();
    color.setAlphaF(0.96f);
    return color;
}

QRectF HVDataDisplayOverlayView::untouchedRect(QSizeF size)
{
    return QRectF(QPointF(0, 0), size).adjusted(kUntouchedInset, kUntouchedInset, -kUntouchedInset, -kUntouchedInset);
}

void HVDataDisplayOverlayView::paintEvent(QPaintEvent* event)
{
    // The content under the overlay repaints a part inside the frame (a chart's step, a
    // row): nothing of the overlay lies there, and stroking the whole mask to clip it all
    // away costs more than the content's own paint.
    if (untouchedRect(size()).contains(QRectF(event->region().boundingRect())))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(maskColor(), 11));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(maskRect(size()), 15, 15);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(12, 0, 8, 1), maskColor());
    painter.fillRect(QRectF(12, height() - 1, 8, 1), maskColor());
    paintDashedFrame(painter, size());
}
