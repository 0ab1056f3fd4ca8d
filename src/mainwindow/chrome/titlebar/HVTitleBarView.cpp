/*
 * Paints the separators recipe for the view's current height and turns a left double click into a
 * maximise or restore of the whole window.
 */
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QMouseEvent>
#include <QPainter>

HVTitleBarView::HVTitleBarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBarView"));
}

void HVTitleBarView::toggleMaximized(QWidget* window)
{
    // A full-screen window is left alone, since showNormal() or showMaximized() would take it out
    // of full screen.
    if (!window || window->isFullScreen())
        return;
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

void HVTitleBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, HVMainWindowChrome::titleBarSeparators(height()), size());
}

void HVTitleBarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        toggleMaximized(window());
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
