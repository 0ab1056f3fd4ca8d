/*
 * Paints the recipe that HVMainWindowChrome gives for the widget's present size, through a cache.
 * Mouse events pass through to whatever lies beneath.
 */
#include "mainwindow/sidebar/HVSidebarBottomView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVSidebarBottomView::HVSidebarBottomView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVSidebarBottomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Taken once, so that the cache and the recipe work with the same size.
    const QSize shown = size();
    m_cache.paint(painter, QPoint(0, 0), shown, devicePixelRatioF(), 0, [shown](QPainter& p) {
        RecipeRenderer::shared().render(p, HVMainWindowChrome::sidebarBottom(shown), shown);
    });
}
