/*
 * Paints the title bar's background through a mask that varies along its width, in an off-screen
 * layer that is then drawn onto the widget. The window's look is cached and refreshed by the
 * events that change it.
 */
#include "mainwindow/chrome/titlebar/HVTitleBarFadeView.h"

#include "mainwindow/chrome/HVMainWindowChrome.h"
#include "mainwindow/chrome/HVWindowLook.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QLinearGradient>
#include <QPainter>

HVTitleBarFadeView::HVTitleBarFadeView(QWidget* parent) : QWidget(parent)
{
    // Mouse events go through to the widget beneath, so the strip does not block the header.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HVTitleBarFadeView::changeMain()
{
    m_active = HVWindowLook::looksActive(this);
    update();
}

bool HVTitleBarFadeView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (HVWindowLook::changesLook(event))
        changeMain();
    return handled;
}

void HVTitleBarFadeView::paintEvent(QPaintEvent*)
{
    // Drawn into a layer of its own so that the mask takes away from the strip only.
    QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // The layer is sized in physical pixels; with the ratio set, painting in it uses the widget's
    // coordinates.
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        RecipeRenderer::shared().render(painter, HVMainWindowChrome::titleBarFade(size(), m_active), size());
        QLinearGradient mask(0, 0, width(), 0);
        mask.setStops(HVMainWindowChrome::fadeMaskStops());
        // Multiplies the layer by the mask's alpha alone: 0.5 there leaves half of the strip, and
        // the mask's colour plays no part.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(rect(), mask);
    }
    QPainter(this).drawImage(0, 0, layer);
}
