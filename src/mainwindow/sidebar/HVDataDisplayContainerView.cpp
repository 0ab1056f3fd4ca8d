#include "mainwindow/sidebar/HVDataDisplayContainerView.h"

#include "controls/views/HVDataDisplayOverlayView.h"

#include <QPainter>

HVDataDisplayContainerView::HVDataDisplayContainerView(QWidget* parent) : QWidget(parent) {}

void HVDataDisplayContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HVDataDisplayOverlayView::paintDashedFrame(painter, size());
}
