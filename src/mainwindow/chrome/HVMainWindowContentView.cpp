#include "mainwindow/chrome/HVMainWindowContentView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include <QPainter>

HVMainWindowContentView::HVMainWindowContentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contentView"));
}

void HVMainWindowContentView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), HVMainWindowChrome::contentBackground());
}
