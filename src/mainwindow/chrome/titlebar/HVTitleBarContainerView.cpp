#include "mainwindow/chrome/titlebar/HVTitleBarContainerView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVWindowLook.h"
#include "mainwindow/chrome/titlebar/HVTitleBarView.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QMouseEvent>
#include <QPainter>

HVTitleBarContainerView::HVTitleBarContainerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBarContainer"));
    // Its background covers every pixel with opaque colour, in both looks: the content view's
    // fill under it is never seen, and the notch's glow on its edge repaints only the header.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool HVTitleBarContainerView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (HVWindowLook::changesLook(event)) {
        m_active = HVWindowLook::looksActive(this);
        update();
    }
    return handled;
}

void HVTitleBarContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RecipeRenderer::shared().render(painter, HVMainWindowChrome::titleBarFade(size(), m_active), size());
}

void HVTitleBarContainerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        HVTitleBarView::toggleMaximized(window());
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
