/*
 * Draws the window's bottom bar in one of two looks, depending on whether its window is the main
 * one. event() turns window activation and deactivation into the two notification methods, which
 * update m_isMain and ask for a repaint only when it changes; paintEvent() then renders with that
 * flag.
 */
#include "mainwindow/chrome/bars/HVBottomBarView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVWindowLook.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVBottomBarView::HVBottomBarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomBarView"));
    m_drawn.setUnderlay(HVMainWindowChrome::contentBackground());
    // With this attribute Qt does not erase the background first, so it may be set only if the
    // drawing covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, m_drawn.isOpaque());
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
    // A full-screen window keeps the main look even when it is deactivated.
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
    m_drawn.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), quint64(m_isMain), [this](QPainter& onPicture) {
        RecipeRenderer::shared().render(onPicture, HVMainWindowChrome::bottomBar(size(), m_isMain), size());
    });
}
