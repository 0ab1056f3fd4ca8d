/*
 * Paints the highlight's recipe through a cache, at a fixed size set on construction. Where it
 * stands is left to whoever moves it.
 */
#include "mainwindow/sidebar/HVSideBarSelectionImage.h"

#include "mainwindow/sidebar/HVSideBarLook.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

HVSideBarSelectionImage::HVSideBarSelectionImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sideBarSelectionImage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(int(HVSideBarLook::kImageWidth), int(HVSideBarLook::kImageHeight));
}

void HVSideBarSelectionImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The cache number stays 0 because the picture is the same for all rows; choosing a row just
    // moves the widget.
    m_cache.paint(painter, QPoint(0, 0), size(), devicePixelRatioF(), 0, [this](QPainter& p) {
        RecipeRenderer::shared().render(p, HVSideBarLook::selectionImage(), size());
    });
}
