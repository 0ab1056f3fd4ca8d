/*
 * Repaints the whole bar from a recipe built for the current size at every paint event, so the
 * view keeps no drawing state of its own.
 */
#include "mainwindow/sidebar/HVDataDisplayBottomBarView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVDataDisplayBottomBarView::HVDataDisplayBottomBarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataDisplayBottomBarContainerView"));
}

void HVDataDisplayBottomBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, HVMainWindowChrome::dataDisplayBottomBar(size()), size());
}
