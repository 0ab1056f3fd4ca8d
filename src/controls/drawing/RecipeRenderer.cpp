/*
 * Turns the primitives of a recipe into QPainter calls. Each one goes through drawOne, which
 * resolves its rect against the bounds, turns it over for a bottom-left origin, and hands
 * gradients, texts and built-in images to their own helpers. Gradients are defined once on a unit
 * line or circle and stretched onto each rect by a brush transform. Painter state changed for a
 * primitive is put back by hand; clips instead use the painter's save stack, with a count of open
 * ones carried from primitive to primitive.
 */
#include "controls/drawing/RecipeRenderer.h"

#include "controls/drawing/RecipeArtwork.h"
#include "util/colours/HVColorManager.h"
#include "util/text/TextAttributes.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A brush of the gradient from (0, 0), strongest, to (1, 0) (linear), or from the centre
// (0, 0) to the unit circle (radial); the transform set per primitive maps that unit line or
// circle onto the primitive's rect.
QBrush unitGradientBrush(const QGradientStops& stops,
                         DrawingPrimitive::GradientShape shape = DrawingPrimitive::GradientShape::Linear)
{
    // With the pad spread, whatever lies beyond the unit circle, such as the corners of the rect,
    // takes the colour of the last stop.
    if (shape == DrawingPrimitive::GradientShape::Radial) {
        QRadialGradient gradient(QPointF(0, 0), 1);
        gradient.setStops(stops);
        gradient.setSpread(QGradient::PadSpread);
        return QBrush(gradient);
    }
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 0));
    gradient.setStops(stops);
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

// cos and sin of whole degrees, exact at the multiples of 90.
QPointF direction(int degrees)
{
    // The remainder of a negative number is negative in C++, so a full turn is added before the
    // second one: -90 becomes 270 and hits the exact case below.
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

// The enum's value is the array index, so a paint given a colour in the constructor must have a
// value below the size of m_fillColors.
size_t paintIndex(RecipePaint paint) { return size_t(paint); }

} // namespace

RecipeRenderer::RecipeRenderer()
    : RecipeRenderer(HVColorManager::sharedColorManager())
{
}

// The two brushes of a pair are built separately and do not share data, so changing the transform
// of one leaves the other alone.
RecipeRenderer::RecipeRenderer(const HVColorManager& colors)
    : m_bevel{{unitGradientBrush(colors.bevelSaperatorOverOutOfFocus()),
                unitGradientBrush(colors.bevelSaperatorOverOutOfFocus())}}
    , m_shadow{{unitGradientBrush(colors.minimalShadow()), unitGradientBrush(colors.minimalShadow())}}
    , m_ink(HVColorManager::blend(colors.bevelSeparatorOverOutOfFocusDark(), 0.45, QColor(Qt::black)))
{
    // Entries not set here stay invalid colours, which drawOne takes as nothing to fill or stroke.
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

// A paint beyond the table gives an invalid colour instead of reading past the array.
QColor RecipeRenderer::fillColor(RecipePaint paint) const
{
    const size_t i = paintIndex(paint);
    return i < m_fillColors.size() ? m_fillColors[i] : QColor();
}

// The length is the rect's extent projected on the direction. For a 100 × 50 rect at the origin
// and 90 degrees, the direction is (0, 1), the length 50, and the line runs from (50, 0) to (50,
// 50).
QLineF RecipeRenderer::gradientLine(const QRectF& rect, int angleDegrees)
{
    const QPointF d = direction(angleDegrees);
    const double length = std::abs(rect.width() * d.x()) + std::abs(rect.height() * d.y());
    const QPointF half = d * (length / 2);
    const QPointF centre = rect.center();
    return QLineF(centre - half, centre + half);
}

void RecipeRenderer::render(QPainter& painter, DrawingRecipe recipe, QSizeF bounds, RecipeOrigin origin)
{
    int openClips = 0;
    for (const DrawingPrimitive& primitive : recipe)
        drawOne(painter, primitive, bounds, origin, openClips);
    // Each clip still open stands for one saved painter state; without these restores the caller
    // would get its painter back clipped.
    for (; openClips > 0; --openClips)
        painter.restore();
}

// A clip passed alone is opened and closed again within this call, so it has no effect on later
// calls.
void RecipeRenderer::render(QPainter& painter, const DrawingPrimitive& primitive, QSizeF bounds,
                            RecipeOrigin origin)
{
    render(painter, DrawingRecipe(&primitive, 1), bounds, origin);
}

// A named paint wins over the primitive's own colour.
QColor RecipeRenderer::paintColour(const DrawingPrimitive& primitive) const
{
    return primitive.paint != RecipePaint::None ? fillColor(primitive.paint) : primitive.colour;
}

void RecipeRenderer::drawOne(QPainter& painter, const DrawingPrimitive& primitive, QSizeF bounds,
                             RecipeOrigin origin, int& openClips)
{
    using Kind = DrawingPrimitive::Kind;
    if (primitive.kind == Kind::EndClip) {
        // An end without an open clip is ignored, so a restore here cannot pop a state that the
        // caller saved.
        if (openClips > 0) {
            painter.restore();
            --openClips;
        }
        return;
    }
    const bool turned = origin == RecipeOrigin::BottomLeft;
    QRectF rect = primitive.rect.resolve(bounds);
    if (turned)
        rect = turnedOver(rect, bounds.height());
    const bool hasArea = rect.width() > 0 && rect.height() > 0;
    // A path brings its own geometry and a text needs just a point, so both go on with an empty
    // rect.
    const bool needsArea = !primitive.path && primitive.kind != Kind::Text;
    if (needsArea && !hasArea)
        return;

    // A clip saves the state before anything changes, so that its end restores it.
    if (primitive.kind == Kind::Clip) {
        painter.save();
        ++openClips;
    }
    const QPainter::RenderHints oldHints = painter.renderHints();
    if (primitive.smooth)
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, true);
    // A path of a recipe drawn from its bottom-left corner turns over with it.
    const QTransform oldTransform = painter.worldTransform();
    // Maps y to height - y: in bounds 20 high, a path point at y 5 lands at 15. Rects were already
    // turned over above, so this applies to paths alone.
    if (primitive.path && turned) {
        painter.translate(0, bounds.height());
        painter.scale(1, -1);
    }
    auto outline = [&]() {
        if (primitive.path)
            return *primitive.path;
        QPainterPath path;
        path.addRoundedRect(rect, primitive.radius, primitive.radius);
        return path;
    };

    switch (primitive.kind) {
    case Kind::Fill: {
        const QColor colour = paintColour(primitive);
        if (!colour.isValid())
            break;
        // A plain rect is filled directly, without building a path for it.
        if (primitive.path || primitive.radius > 0)
            painter.fillPath(outline(), colour);
        else
            painter.fillRect(rect, colour);
        break;
    }
    case Kind::Gradient:
        // Turning over reverses the vertical part of the direction, which is the same as negating
        // the angle: 90 becomes -90, and the gradient runs up instead of down.
        if (primitive.paint == RecipePaint::Bevel) {
            drawGradient(painter, m_bevel.brush[m_bevel.next], rect, primitive,
                         turned ? -primitive.angle : primitive.angle);
            // The painter may still hold the brush just used, so the next bevel takes the other
            // one and can change it without a copy.
            m_bevel.next = 1 - m_bevel.next;
        } else if (primitive.paint == RecipePaint::Shadow) {
            drawGradient(painter, m_shadow.brush[m_shadow.next], rect, primitive,
                         turned ? -primitive.angle : primitive.angle);
            m_shadow.next = 1 - m_shadow.next;
        } else if (primitive.paint == RecipePaint::None && !primitive.stops.empty()) {
            // These stops belong to the one primitive, so the brush is made for this fill and
            // dropped afterwards.
            QBrush brush = unitGradientBrush(QGradientStops(primitive.stops.begin(), primitive.stops.end()),
                                             primitive.gradientShape);
            drawGradient(painter, brush, rect, primitive, turned ? -primitive.angle : primitive.angle);
        }
        break;
    case Kind::Image:
        if (primitive.artwork) {
            const qreal oldOpacity = painter.opacity();
            // Multiplied, not replaced, so an opacity the caller has set still counts: 0.5 on the
            // painter and 0.5 on the primitive give 0.25.
            painter.setOpacity(oldOpacity * primitive.opacity());
            primitive.artwork(painter, primitive.imageName, rect);
            painter.setOpacity(oldOpacity);
        } else {
            drawImage(painter, primitive.imageId, rect, primitive.opacity());
        }
        break;
    case Kind::Stroke: {
        const QColor colour = paintColour(primitive);
        // The pen is centred on the outline, so half of the line width falls outside it.
        if (colour.isValid())
            painter.strokePath(outline(),
                               QPen(colour, primitive.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    case Kind::Text:
        // For a text, the rect's corner is the bottom left of its line box, not the top.
        drawText(painter, primitive, rect.topLeft());
        break;
    case Kind::Clip:
        // Intersecting keeps the caller's clip and the enclosing clips in force; this one can just
        // narrow them.
        if (primitive.path || primitive.radius > 0)
            painter.setClipPath(outline(), Qt::IntersectClip);
        else
            painter.setClipRect(rect, Qt::IntersectClip);
        break;
    case Kind::EndClip:
        break;
    }

    // The transform and hints are put back one by one because a save and restore around the switch
    // would also undo the clip that a Clip primitive has just set.
    if (primitive.path && turned)
        painter.setWorldTransform(oldTransform);
    if (primitive.smooth) {
        painter.setRenderHint(QPainter::Antialiasing, oldHints.testFlag(QPainter::Antialiasing));
        painter.setRenderHint(QPainter::TextAntialiasing, oldHints.testFlag(QPainter::TextAntialiasing));
    }
}

void RecipeRenderer::drawGradient(QPainter& painter, QBrush& brush, const QRectF& rect,
                                  const DrawingPrimitive& primitive, int angleDegrees)
{
    if (primitive.gradientShape == DrawingPrimitive::GradientShape::Radial) {
        // The unit circle onto the ellipse the rect holds.
        const QPointF c = rect.center();
        // For a 100 × 50 rect at the origin, the unit point (1, 0) lands at (100, 25) and (0, 1)
        // at (50, 50).
        brush.setTransform(QTransform(rect.width() / 2, 0, 0, rect.height() / 2, c.x(), c.y()));
        painter.fillRect(rect, brush);
        return;
    }
    const QLineF line = gradientLine(rect, angleDegrees);
    const QPointF along = line.p2() - line.p1();
    // A unit vector at right angles to the line; the lower limit on the length avoids dividing by
    // zero when the line has shrunk to a point. For a 100 × 50 rect at the origin and angle 0,
    // along is (100, 0), across (0, 1) and the start (0, 25), so u = 0.5 falls on x 50.
    const QPointF across(-along.y() / std::max(line.length(), 1e-9), along.x() / std::max(line.length(), 1e-9));
    // Unit gradient space (u along the line, v across it) to the painter's coordinates. The
    // painter holds at most the other brush of a pair, so this one changes in place.
    brush.setTransform(QTransform(along.x(), along.y(), across.x(), across.y(), line.p1().x(), line.p1().y()));
    painter.fillRect(rect, brush);
}

// The colour is the primitive's own if valid, else that of its attributes, else black. Without
// attributes the painter's current font is used.
void RecipeRenderer::drawText(QPainter& painter, const DrawingPrimitive& primitive, QPointF lineBoxBottomLeft)
{
    if (primitive.text.isEmpty())
        return;
    const QFont font = primitive.attributes ? primitive.attributes->font() : painter.font();
    QColor colour = primitive.colour;
    if (!colour.isValid() && primitive.attributes)
        colour = primitive.attributes->foregroundColor();
    if (!colour.isValid())
        colour = Qt::black;
    // Measured for the painter's device, so that the descent matches the resolution the text is
    // drawn at.
    const QFontMetricsF metrics(font, painter.device());
    const QFont oldFont = painter.font();
    const QPen oldPen = painter.pen();
    painter.setFont(font);
    painter.setPen(colour);
    // QPainter places text by its baseline, which lies the descent above the bottom of the line
    // box: bottom 20 and descent 4 give a baseline at 16.
    painter.drawText(QPointF(lineBoxBottomLeft.x(), lineBoxBottomLeft.y() - metrics.descent()),
                     primitive.text.toString());
    painter.setFont(oldFont);
    painter.setPen(oldPen);
}

// Fills the built-in shape with the ink, stretched from its natural box onto the rect. Width and
// height scale separately, so a 30 × 15 shape in a 60 × 15 rect becomes twice as wide and no
// taller.
void RecipeRenderer::drawImage(QPainter& painter, RecipeImage image, const QRectF& rect, qreal opacity)
{
    const QPainterPath& shape = RecipeArtwork::shape(image);
    const QSizeF natural = RecipeArtwork::naturalSize(image);
    // Leaves before the painter is touched when there is no artwork, and keeps the scale below
    // from dividing by zero.
    if (shape.isEmpty() || natural.isEmpty())
        return;
    const QTransform oldTransform = painter.worldTransform();
    const qreal oldOpacity = painter.opacity();
    const bool oldAntialiasing = painter.testRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / natural.width(), rect.height() / natural.height());
    painter.setOpacity(oldOpacity * opacity);
    // Smoothing is turned on whatever the primitive's smooth flag says, then set back to what it
    // was.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, m_ink);
    painter.setRenderHint(QPainter::Antialiasing, oldAntialiasing);
    painter.setOpacity(oldOpacity);
    painter.setWorldTransform(oldTransform);
}
