#include "mainwindow/chrome/bars/HVBottomBarView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVWindowLook.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVBottomBarView::HVBottomBarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomBarView"));
}

void HVBottomBarView::didBecomeMainWindow()
{
    if (!HVWindowLook::isMainWindow(window()) || m_isMain)
        return;
    m_isMain = true;
    update();
}

void HVBottomBarView::didResignMainWindow()
{
    if (!HVWindowLook::isMainWindow(window()) || window()->isFullScreen() || !m_isMain)
        return;
    m_isMain = false;
    update();
}

bool HVBottomBarView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        didBecomeMainWindow();
    else if (event->type() == QEvent::WindowDeactivate)
        didResignMainWindow();
    return handled;
}

void HVBottomBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, HVMainWindowChrome::bottomBar(size(), m_isMain), size());
}
