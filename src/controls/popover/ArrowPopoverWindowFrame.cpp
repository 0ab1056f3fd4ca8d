/*
 * Keeps the popover's drawing settings and paints the shape that ArrowPopover::outline() makes
 * from them. Setters that alter the shape repaint and emit outlineChanged(), on which
 * ArrowPopoverWindow rebuilds its mask from outlinePath(); the colour and border setters only
 * repaint. Painting uses the same outlinePath(), so mask and drawing agree.
 */
#include "controls/popover/ArrowPopoverWindowFrame.h"

#include "controls/popover/ArrowPopoverOutline.h"
#include "controls/drawing/ShadowPainter.h"

#include <QPainter>

namespace {
constexpr QPointF kShadowOffset{0, 3};
constexpr double kShadowBlur = 8.0;
const QColor kShadowColor = QColor::fromRgbF(0, 0, 0, 0.35f);
} // namespace

ArrowPopoverWindowFrame::ArrowPopoverWindowFrame(QWidget* parent)
    : QWidget(parent), m_color(QColor::fromRgbF(0, 0, 0, 0.75f))
{
}

void ArrowPopoverWindowFrame::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ArrowPopoverWindowFrame::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
}

void ArrowPopoverWindowFrame::setBorderWidth(double width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
}

void ArrowPopoverWindowFrame::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
    // Emitted after the new value is stored, because the window's slot reads outlinePath() at once
    // and would otherwise cut the mask to the old shape.
    emit outlineChanged();
}

void ArrowPopoverWindowFrame::setArrowSize(QSizeF size)
{
    if (size == m_arrowSize)
        return;
    m_arrowSize = size;
    update();
    emit outlineChanged();
}

void ArrowPopoverWindowFrame::setArrowDirection(unsigned direction)
{
    if (direction == m_arrowDirection)
        return;
    m_arrowDirection = direction;
    update();
    emit outlineChanged();
}

void ArrowPopoverWindowFrame::setArrowPosition(double position, bool centred)
{
    // Either value counts as a change: the same position with another centred flag can switch a
    // side arrow between the curved and the rounded outline.
    if (position == m_arrowPosition && centred == m_arrowCentred)
        return;
    m_arrowPosition = position;
    m_arrowCentred = centred;
    update();
    emit outlineChanged();
}

// Emits nothing, as the path does not depend on translucency; ArrowPopoverWindow::configure()
// updates the mask itself after this call.
void ArrowPopoverWindowFrame::setTranslucent(bool translucent)
{
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    update();
}

QPainterPath ArrowPopoverWindowFrame::outlinePath() const
{
    return ArrowPopover::outline(QSizeF(size()), m_arrowDirection, m_arrowPosition, m_arrowCentred,
                                 m_cornerRadius, m_arrowSize);
}

QColor ArrowPopoverWindowFrame::opaqueBorderColor() { return QColor::fromRgbF(0.55f, 0.55f, 0.55f); }

void ArrowPopoverWindowFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The outline follows the size, so the mask has to be rebuilt too.
    emit outlineChanged();
}

void ArrowPopoverWindowFrame::paintEvent(QPaintEvent*)
{
    if (!m_color.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outlinePath();
    if (m_translucent) {
        // Source mode replaces the pixels, alpha included; with SourceOver, filling with
        // transparent would change nothing. Blending is restored before the shadow and the fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ShadowPainter::paintShadow(painter, path, kShadowOffset, kShadowBlur, kShadowColor);
        painter.fillPath(path, m_color);
        return;
    }
    // Works on a copy, so m_color keeps its alpha for a later translucent paint.
    QColor opaque = m_color;
    opaque.setAlphaF(1.0f);
    painter.fillPath(path, opaque);
    // Twice the width, clipped to the shape: exactly one pixel shows inside it.
    painter.setClipPath(path);
    painter.strokePath(path, QPen(opaqueBorderColor(), 2.0));
}
