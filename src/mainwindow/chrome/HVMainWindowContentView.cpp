#include "mainwindow/chrome/HVMainWindowContentView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include <QPainter>

HVMainWindowContentView::HVMainWindowContentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contentView"));
    // Its fill covers it: the window's own background is not painted under it first (each
    // step of a chart's animation or of a spinner would fill the region twice).
    setAttribute(Qt::WA_OpaquePaintEvent, HVMainWindowChrome::contentBackground().alpha() == 255);
}

void HVMainWindowContentView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), HVMainWindowChrome::contentBackground());
}
