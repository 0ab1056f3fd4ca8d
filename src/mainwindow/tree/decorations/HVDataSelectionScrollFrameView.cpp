/*
 * Paints a frame from two cached pixmaps, so a repaint at an unchanged height, scale and recipe
 * only copies pixels. paintEvent builds the recipe each time and compares it with the one the
 * pixmaps were made from; a difference redraws both. setUnderlay drops the pixmaps and sets the
 * opaque attribute, which paintEvent reads back to decide whether to compose over the underlay
 * colour.
 */
#include "mainwindow/tree/decorations/HVDataSelectionScrollFrameView.h"

#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"

#include "controls/drawing/HVPaintCache.h"
#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include <QPainter>

HVDataSelectionScrollFrameView::HVDataSelectionScrollFrameView(int clearTop, QWidget* parent)
    : QWidget(parent), m_clearTop(clearTop)
{
    setObjectName(QStringLiteral("dataSelectionScrollFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void HVDataSelectionScrollFrameView::setUnderlay(const QColor& colour)
{
    // Returning early keeps the cached pixmaps when the same colour is set again.
    if (colour == m_underlay)
        return;
    m_underlay = colour;
    // A null body makes the next paintEvent rebuild both pixmaps, even if recipe and ratio are
    // unchanged.
    m_body = QPixmap();
    m_edge = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, HVPaintCache::isOpaqueColour(m_underlay));
    update();
}

void HVDataSelectionScrollFrameView::paintEvent(QPaintEvent*)
{
    constexpr int kEdge = 7;    // the bevel and the lines' ends, measured from the right
    constexpr int kBody = 128;  // uniform columns kept for copying across the width
    QPainter painter(this);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    // No room for a body column here, so the frame is rendered directly at its real size and the
    // cache stays untouched.
    if (width() <= kEdge) {
        if (opaque)
            painter.fillRect(rect(), m_underlay);
        RecipeRenderer::shared().render(
            painter, HVDataSelectionDecorations::scrollViewFrame(size(), colors, m_clearTop), size());
        return;
    }
    const QSize pictureSize(kBody + kEdge, height());
    const RecipeList recipe = HVDataSelectionDecorations::scrollViewFrame(pictureSize, colors, m_clearTop);
    const qreal ratio = devicePixelRatioF();
    if (m_body.isNull() || recipe != m_pictureRecipe || ratio != m_pictureRatio) {
        QImage picture((pictureSize * ratio), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        RecipeRenderer::shared().render(onPicture, recipe, pictureSize);
        onPicture.end();
        if (opaque) // over the colour the window would fill under it, as its repaint would blend it
            picture = HVPaintCache::composedOver(picture, m_underlay);
        // The cut is in device pixels: at ratio 1.25 the picture is 169 wide, the body takes 160
        // and the edge 9.
        const int split = qRound(kBody * ratio);
        m_body = QPixmap::fromImage(picture.copy(0, 0, split, picture.height()));
        m_body.setDevicePixelRatio(ratio);
        m_edge = QPixmap::fromImage(picture.copy(split, 0, picture.width() - split, picture.height()));
        m_edge.setDevicePixelRatio(ratio);
        m_pictureRecipe = recipe;
        m_pictureRatio = ratio;
    }
    // Plain copies side by side (a tiled fill would go through the pattern fill).
    const int bodyWidth = width() - kEdge;
    for (int x = 0; x < bodyWidth; x += kBody) {
        // The last copy is cut short: a width of 300 gives a body of 293, copied as 128, 128 and
        // 37.
        const int w = std::min(kBody, bodyWidth - x);
        painter.drawPixmap(QRectF(x, 0, w, height()), m_body, QRectF(0, 0, w * ratio, m_body.height()));
    }
    painter.drawPixmap(bodyWidth, 0, m_edge);
}
