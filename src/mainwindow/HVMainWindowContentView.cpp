/*
 * Fills its whole rectangle with the window chrome's content background on each paint and keeps no
 * state.
 */
#include "mainwindow/HVMainWindowContentView.h"

#include "mainwindow/HVMainWindowChrome.h"

#include <QPainter>

HVMainWindowContentView::HVMainWindowContentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contentView"));
}

void HVMainWindowContentView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), HVMainWindowChrome::contentBackground());
}
