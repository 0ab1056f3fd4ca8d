/*
 * Paints the bar recipe for its current size on each repaint; mouse events pass through to what
 * lies below.
 */
#include "mainwindow/HVSidebarBottomView.h"

#include "mainwindow/HVMainWindowChrome.h"

#include <QPainter>

HVSidebarBottomView::HVSidebarBottomView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVSidebarBottomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BarPaint::paint(painter, HVMainWindowChrome::sidebarBottom(size()));
}
