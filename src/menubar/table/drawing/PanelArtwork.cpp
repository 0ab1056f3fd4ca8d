/*
 * Paints the panel's artwork with vector calls: the row highlight, the clock pointer, the timer
 * button's face and the disclosure triangle. renderHighlight() walks a recipe and sends its image
 * steps through paintThreePart() to paintPart(), which scales the painter so that paintNatural()
 * can work in fixed coordinates. Functions that change the painter's transform or antialiasing put
 * it back, but paintTimerButtonFace() leaves its own pen and brush set. The pointer's path is the
 * one thing kept between calls.
 */
#include "menubar/table/drawing/PanelArtwork.h"

#include "controls/drawing/RecipeRenderer.h"
#include "menubar/statusitem/drawing/StatusItemArtwork.h"
#include "util/colours/HVColorManager.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The selected row inside the highlight's 108 points: y 36 to 71, its bottom line at 71.
constexpr qreal kRowTop = 36;
constexpr qreal kRowHeight = 35;
constexpr qreal kShadeDepth = 8;
// Where the TierX left cap's block begins (a tier-3 block: its line at 30, its fill at 31).
constexpr qreal kTierXBlockLine = 30;

QColor shadeColor(qreal alpha)
{
    // Works on a copy, so the shared tint keeps its own alpha.
    QColor c = HVColorManager::sharedColorManager().outOfFocusTint();
    c.setAlphaF(float(alpha));
    return c;
}

QColor white(qreal alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

// The parts of one highlight from x0 to x1 (natural coordinates): shadows above and below,
// the wash and the lit top edge.
void paintBand(QPainter& painter, qreal x0, qreal x1)
{
    if (x1 <= x0)
        return;
    // This shadow deepens from nothing at y 28 to 0.16 at y 36, where the row begins. Gradient and
    // rectangle use the same coordinates and must move together.
    QLinearGradient above(0, kRowTop - kShadeDepth, 0, kRowTop);
    above.setColorAt(0, shadeColor(0));
    above.setColorAt(1, shadeColor(0.16));
    painter.fillRect(QRectF(x0, kRowTop - kShadeDepth, x1 - x0, kShadeDepth), above);
    // The extra 1 skips the row's bottom line: the shadow runs from 36 + 35 + 1 = 72 to 80, fading
    // outwards, and y 71 stays uncovered.
    QLinearGradient below(0, kRowTop + kRowHeight + 1, 0, kRowTop + kRowHeight + 1 + kShadeDepth);
    below.setColorAt(0, shadeColor(0.2));
    below.setColorAt(1, shadeColor(0));
    painter.fillRect(QRectF(x0, kRowTop + kRowHeight + 1, x1 - x0, kShadeDepth), below);
    // The highlight lies over the row's cell: a light wash keeps the name and the times dark
    // enough to read as they do in any other row (a stronger one greyed them like a disabled row).
    painter.fillRect(QRectF(x0, kRowTop, x1 - x0, kRowHeight), white(0.16));
    // Drawn over the wash, so the top line at y 36 ends up brighter than the rest of the row.
    painter.fillRect(QRectF(x0, kRowTop, x1 - x0, 1), white(0.85));
}

void paintAccent(QPainter& painter, qreal x)
{
    QColor accent = HVColorManager::sharedColorManager().menuBarBackground();
    accent.setAlphaF(0.8f);
    painter.fillRect(QRectF(x, kRowTop, 3, kRowHeight), accent);
}

// A part in its natural box (0, 0, width, 108).
void paintNatural(QPainter& painter, HighlightArtwork set, PanelArtwork::ThreePart part, qreal width)
{
    using PanelArtwork::ThreePart;
    // The indented cap leaves everything left of x 26 unpainted, shades 26 to 30 towards the block
    // and begins the band at 31, so the line at 30 stays visible. With a part width of 45 the band
    // covers 31 to 45.
    if (set == HighlightArtwork::TierX && part == ThreePart::Left) {
        QLinearGradient edge(kTierXBlockLine - 4, 0, kTierXBlockLine, 0);
        edge.setColorAt(0, shadeColor(0));
        edge.setColorAt(1, shadeColor(0.14));
        painter.fillRect(QRectF(kTierXBlockLine - 4, kRowTop, 4, kRowHeight + 1), edge);
        paintBand(painter, kTierXBlockLine + 1, width);
        paintAccent(painter, kTierXBlockLine + 1);
        return;
    }
    paintBand(painter, 0, width);
    // The accent belongs to the left cap alone and follows the band, so that the wash does not
    // lighten it.
    if (part == ThreePart::Left)
        paintAccent(painter, 0);
}

QPainterPath makeClockPointer()
{
    QPainterPath path;
    // The hand reaches y 7 and the hub begins at y 5, so the two shapes overlap. Winding fill
    // keeps the overlap solid, where the odd-even rule would cut a hole.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(5.75, 1.0, 1.5, 6.0), 0.75, 0.75);
    path.addEllipse(QPointF(6.5, 6.5), 1.5, 1.5);
    return path;
}

} // namespace

namespace PanelArtwork {

// These widths are both the coordinate range that paintNatural() draws in and the size at which
// paintThreePart() lays out the caps, which therefore keep their shape horizontally.
qreal partWidth(HighlightArtwork set, ThreePart part)
{
    switch (part) {
    case ThreePart::Left: return set == HighlightArtwork::TierX ? 45 : 12;
    case ThreePart::Middle: return 1;
    case ThreePart::Right: return 12;
    }
    return 1;
}

void paintPart(QPainter& painter, HighlightArtwork set, ThreePart part, const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const qreal natural = partWidth(set, part);
    const QTransform old = painter.worldTransform();
    // Translating before scaling keeps the part's position out of the scale. In a highlight 400
    // wide with 12 wide caps, the middle part is 1 wide by nature and is stretched by 376.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / natural, rect.height() / PanelRowHighlightGeometry::kHeight);
    paintNatural(painter, set, part, natural);
    painter.setWorldTransform(old);
}

void paintThreePart(QPainter& painter, HighlightArtwork set, const QRectF& rect)
{
    // The middle takes what the caps leave: 400 - 45 - 12 = 343 for TierX. If the rectangle is
    // narrower than both caps, that width is negative and paintPart() skips the middle.
    const qreal left = partWidth(set, ThreePart::Left);
    const qreal right = partWidth(set, ThreePart::Right);
    paintPart(painter, set, ThreePart::Left, QRectF(rect.left(), rect.top(), left, rect.height()));
    paintPart(painter, set, ThreePart::Middle,
              QRectF(rect.left() + left, rect.top(), rect.width() - left - right, rect.height()));
    paintPart(painter, set, ThreePart::Right, QRectF(rect.right() - right, rect.top(), right, rect.height()));
}

void paintWhole(QPainter& painter, HighlightArtwork set, const QRectF& rect)
{
    // The whole image is the three parts as they lie at the panel's standard width.
    paintThreePart(painter, set, rect);
}

void renderHighlight(QPainter& painter, HighlightRecipe recipe, QSizeF bounds)
{
    RecipeRenderer& renderer = RecipeRenderer::shared();
    // The order of the steps is the stacking order: a later step paints over an earlier one.
    for (const HighlightStep& step : recipe) {
        switch (step.kind) {
        case HighlightStep::Kind::Primitive:
            renderer.render(painter, step.primitive, bounds);
            break;
        case HighlightStep::Kind::WholeImage:
            paintWhole(painter, step.artwork, step.rect.resolve(bounds));
            break;
        case HighlightStep::Kind::ThreePartImage:
            paintThreePart(painter, step.artwork, step.rect.resolve(bounds));
            break;
        }
    }
}

const QPainterPath& clockPointer()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QPainterPath path = makeClockPointer();
    return path;
}

void paintTimerButtonFace(QPainter& painter, const QRectF& rect, bool on)
{
    const QPointF centre = rect.center();
    const bool antialiasing = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(StatusItemArtwork::runningGreen());
        painter.drawEllipse(centre, 8.5, 8.5);
    } else {
        // The pen straddles the circle's edge, so the ring reaches 7.5 + 0.8 = 8.3 from the
        // centre, close to the 8.5 of the filled disc.
        painter.setPen(QPen(HVColorManager::sharedColorManager().darkText(), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 7.5, 7.5);
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiasing);
}

void paintDisclosure(QPainter& painter, const QRectF& rect, DisclosureLook look, bool pressed)
{
    qreal angle = 0;
    // Positive angles turn clockwise on screen: the triangle points right at 0, diagonally down at
    // 45 and straight down at 90.
    switch (look) {
    case DisclosureLook::Off: angle = 0; break;
    case DisclosureLook::Mixed: angle = 45; break;
    case DisclosureLook::On: angle = 90; break;
    }
    QPainterPath triangle;
    triangle.moveTo(-3, -4.5);
    triangle.lineTo(4, 0);
    triangle.lineTo(-3, 4.5);
    triangle.closeSubpath();
    const QTransform old = painter.worldTransform();
    const bool antialiasing = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The triangle is defined around the origin, so moving the origin to the centre first makes it
    // turn in place. Rotating first would swing the centre itself around.
    painter.translate(rect.center());
    painter.rotate(angle);
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    painter.fillPath(triangle, pressed ? colors.darkText() : colors.lightText());
    painter.setWorldTransform(old);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing);
}

} // namespace PanelArtwork
