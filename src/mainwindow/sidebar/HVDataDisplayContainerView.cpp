#include "mainwindow/sidebar/HVDataDisplayContainerView.h"

#include "controls/views/HVDataDisplayOverlayView.h"

#include <QPaintEvent>
#include <QPainter>

HVDataDisplayContainerView::HVDataDisplayContainerView(QWidget* parent) : QWidget(parent) {}

void HVDataDisplayContainerView::paintEvent(QPaintEvent* event)
{
    // A display's repaint inside the frame (a chart's growth step, a row) leaves the dashed
    // outline untouched: stroking its dashes, clipped away, costs as much as a small paint.
    if (HVDataDisplayOverlayView::untouchedRect(size()).contains(QRectF(event->region().boundingRect())))
        return;
    QPainter painter(this);
    HVDataDisplayOverlayView::paintDashedFrame(painter, size());
}
