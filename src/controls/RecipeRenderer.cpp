/*
 * Turns recipe primitives into QPainter calls. Each primitive's symbolic rect is resolved against
 * the view's bounds, then its kind picks a plain fill, a gradient or a filled artwork path.
 * Colours and gradient stops are read from the colour manager once, in the constructor, so a later
 * change there does not reach an existing renderer. Gradient drawing changes the brushes kept in
 * the renderer, while image drawing changes the painter's state and puts it back.
 */
#include "controls/RecipeRenderer.h"

#include "controls/RecipeArtwork.h"
#include "util/HVColorManager.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// A brush of the gradient from (0, 0), strongest, to (1, 0), clear; the transform set per
// primitive maps that unit line onto the primitive's gradient line.
QBrush unitGradientBrush(const QGradientStops& stops)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 0));
    gradient.setStops(stops);
    // Padding carries the end colours past both ends of the line, so rounding at the rect's edge
    // cannot wrap the gradient round.
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

// cos and sin of whole degrees, exact at the multiples of 90.
QPointF direction(int degrees)
{
    // The remainder of a negative number is negative in C++, hence the second step: -90 gives -90,
    // then 270, and so the direction (0, -1).
    const int d = ((degrees % 360) + 360) % 360;
    switch (d) {
    case 0: return QPointF(1, 0);
    case 90: return QPointF(0, 1);
    case 180: return QPointF(-1, 0);
    case 270: return QPointF(0, -1);
    default: break;
    }
    const double radians = d * M_PI / 180.0;
    return QPointF(std::cos(radians), std::sin(radians));
}

size_t paintIndex(RecipePaint paint) { return size_t(paint); }

} // namespace

RecipeRenderer::RecipeRenderer()
    : RecipeRenderer(HVColorManager::sharedColorManager())
{
}

// Each pair calls unitGradientBrush twice instead of copying one brush, because copies would share
// their data and the first setTransform would have to detach it.
RecipeRenderer::RecipeRenderer(const HVColorManager& colors)
    : m_bevel{{unitGradientBrush(colors.bevelSaperatorOverOutOfFocus()),
                unitGradientBrush(colors.bevelSaperatorOverOutOfFocus())}}
    , m_shadow{{unitGradientBrush(colors.minimalShadow()), unitGradientBrush(colors.minimalShadow())}}
    , m_ink(HVColorManager::blend(colors.bevelSeparatorOverOutOfFocusDark(), 0.45, QColor(Qt::black)))
{
    m_fillColors[paintIndex(RecipePaint::SeparatorLight)] = colors.separatorOverOutOfFocusLight();
    m_fillColors[paintIndex(RecipePaint::SeparatorDark)] = colors.bevelSeparatorOverOutOfFocusDark();
    m_fillColors[paintIndex(RecipePaint::Tier1Block)] = colors.dataSelectionTier1Color();
    m_fillColors[paintIndex(RecipePaint::Tier2Block)] = colors.dataSelectionTier2Color();
    m_fillColors[paintIndex(RecipePaint::Tier3Block)] = colors.dataSelectionTier3Color();
}

RecipeRenderer& RecipeRenderer::shared()
{
    static RecipeRenderer renderer;
    return renderer;
}

QColor RecipeRenderer::fillColor(RecipePaint paint) const
{
    const size_t i = paintIndex(paint);
    // Entries the constructor does not set stay default QColors, which are invalid; an index past
    // the table gives the same result, and render then skips the fill.
    return i < m_fillColors.size() ? m_fillColors[i] : QColor();
}

QLineF RecipeRenderer::gradientLine(const QRectF& rect, int angleDegrees)
{
    const QPointF d = direction(angleDegrees);
    // This is the rect's extent projected on the direction. A 100 by 20 rect gives 100 at 0
    // degrees, 20 at 90 degrees, and (100 + 20) * 0.7071, about 84.9, at 45 degrees.
    const double length = std::abs(rect.width() * d.x()) + std::abs(rect.height() * d.y());
    const QPointF half = d * (length / 2);
    const QPointF centre = rect.center();
    return QLineF(centre - half, centre + half);
}

void RecipeRenderer::render(QPainter& painter, DrawingRecipe recipe, QSizeF bounds)
{
    for (const DrawingPrimitive& primitive : recipe)
        render(painter, primitive, bounds);
}

void RecipeRenderer::render(QPainter& painter, const DrawingPrimitive& primitive, QSizeF bounds)
{
    const QRectF rect = primitive.rect.resolve(bounds);
    // Written as a negated test so that a NaN size is refused too. The drawing methods below rely
    // on a positive width and height.
    if (!(rect.width() > 0 && rect.height() > 0))
        return;
    switch (primitive.kind) {
    case DrawingPrimitive::Kind::Fill: {
        const QColor color = fillColor(primitive.paint);
        if (color.isValid())
            painter.fillRect(rect, color);
        return;
    }
    case DrawingPrimitive::Kind::Gradient:
        if (primitive.paint == RecipePaint::Bevel)
            drawGradient(painter, m_bevel, rect, primitive.angle);
        else if (primitive.paint == RecipePaint::Shadow)
            drawGradient(painter, m_shadow, rect, primitive.angle);
        return;
    case DrawingPrimitive::Kind::Image:
        drawImage(painter, primitive.imageId, rect, primitive.opacity());
        return;
    }
}

void RecipeRenderer::drawGradient(QPainter& painter, GradientBrushes& brushes, const QRectF& rect, int angleDegrees)
{
    QBrush& brush = brushes.brush[brushes.next];
    // Flips between 0 and 1, so two gradients in a row with the same paint never touch the same
    // brush.
    brushes.next = 1 - brushes.next;
    const QLineF line = gradientLine(rect, angleDegrees);
    const QPointF along = line.p2() - line.p1();
    // A unit vector at right angles to the line. The colour does not vary along it; it is there to
    // keep the transform invertible, and the 1e-9 floor prevents a division by zero.
    const QPointF across(-along.y() / std::max(line.length(), 1e-9), along.x() / std::max(line.length(), 1e-9));
    // Unit gradient space (u along the line, v across it) to the painter's coordinates. The
    // painter holds at most the other brush of the pair, so this one changes in place.
    brush.setTransform(QTransform(along.x(), along.y(), across.x(), across.y(), line.p1().x(), line.p1().y()));
    painter.fillRect(rect, brush);
}

void RecipeRenderer::drawImage(QPainter& painter, RecipeImage image, const QRectF& rect, qreal opacity)
{
    const QPainterPath& shape = RecipeArtwork::shape(image);
    const QSizeF natural = RecipeArtwork::naturalSize(image);
    // An empty natural size would make the scale below divide by zero.
    if (shape.isEmpty() || natural.isEmpty())
        return;
    const QTransform oldTransform = painter.worldTransform();
    const qreal oldOpacity = painter.opacity();
    const bool oldAntialiasing = painter.testRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // Stretches each axis on its own: artwork of natural size 10 by 20 in a 30 by 20 rect is
    // scaled by 3 and 1, so proportions are not kept.
    painter.scale(rect.width() / natural.width(), rect.height() / natural.height());
    // Multiplies with the caller's opacity instead of replacing it: 0.5 outside and 0.4 here draw
    // at 0.2.
    painter.setOpacity(oldOpacity * opacity);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, m_ink);
    painter.setRenderHint(QPainter::Antialiasing, oldAntialiasing);
    painter.setOpacity(oldOpacity);
    painter.setWorldTransform(oldTransform);
}
