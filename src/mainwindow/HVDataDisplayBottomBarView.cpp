/*
 * Paints the bar from pieces computed anew for the current size at each paint, so it keeps no
 * geometry of its own.
 */
#include "mainwindow/HVDataDisplayBottomBarView.h"

#include "mainwindow/HVMainWindowChrome.h"

#include <QPainter>

HVDataDisplayBottomBarView::HVDataDisplayBottomBarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataDisplayBottomBarContainerView"));
}

void HVDataDisplayBottomBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BarPaint::paint(painter, HVMainWindowChrome::dataDisplayBottomBar(size()));
}
