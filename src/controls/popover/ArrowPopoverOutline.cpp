/*
 * Builds the popover window's shape as a QPainterPath. The public outline() chooses between two
 * builders: curvedOutline() replays one of two fixed tables of steps, scaled to the window, and
 * roundedOutline() computes a rounded rectangle with a triangle on one edge. The overload for a
 * Placement unpacks it and takes the same route. No state is kept between calls, so a result
 * depends on the arguments alone.
 */
#include "controls/popover/ArrowPopoverOutline.h"

#include <cmath>
#include <iterator>

namespace ArrowPopover {
namespace {

// A point of the curved outlines: a horizontal offset from the left (fromRight false) or
// right edge, and a height as a fraction of the window's height measured from the bottom.
struct CurvePoint
{
    bool fromRight;
    double dx;
    double fromBottom;
};

enum class Step { Move, Line, Curve };

// One path operation of a table. Move and Line read only `end`, so their control points stay at
// the zero default; Curve uses all three points.
struct CurveStep
{
    Step kind;
    CurvePoint end;
    CurvePoint control1{};
    CurvePoint control2{};
};

constexpr bool L = false; // offset from the left edge
constexpr bool R = true;  // offset from the right edge (negative dx goes inwards)

// Arrow on the left edge (the popover stands right of its target).
constexpr CurveStep kArrowLeftOutline[] = {
    {Step::Move, {L, 18.11, 0.77778}},
    {Step::Line, {R, -20.11, 0.77778}},
    {Step::Curve, {R, -16.68, 0.77293}, {R, -18.35, 0.77778}, {R, -17.47, 0.77778}},
    {Step::Line, {R, -16.53, 0.77223}},
    {Step::Curve, {R, -14.3, 0.731}, {R, -15.49, 0.76525}, {R, -14.68, 0.75016}},
    {Step::Curve, {R, -14, 0.66454}, {R, -14, 0.71345}, {R, -14, 0.69715}},
    {Step::Line, {R, -14, 0.35398}},
    {Step::Curve, {R, -14.26, 0.29037}, {R, -14, 0.32137}, {R, -14, 0.30507}},
    {Step::Line, {R, -14.3, 0.28752}},
    {Step::Curve, {R, -16.53, 0.24629}, {R, -14.68, 0.26836}, {R, -15.49, 0.25326}},
    {Step::Curve, {R, -20.11, 0.24074}, {R, -17.47, 0.24074}, {R, -18.35, 0.24074}},
    {Step::Line, {L, 18.11, 0.24074}},
    {Step::Curve, {L, 14.53, 0.24629}, {L, 16.35, 0.24074}, {L, 14.53, 0.24629}},
    {Step::Curve, {L, 0.02, 0.50926}, {L, 13.49, 0.25326}, {L, 0.02, 0.50926}},
    {Step::Curve, {L, 14.53, 0.77223}, {L, 0.02, 0.50926}, {L, 13.49, 0.76525}},
    {Step::Curve, {L, 18.11, 0.77778}, {L, 15.47, 0.77778}, {L, 16.35, 0.77778}},
};

// Arrow on the right edge (the popover stands left of its target).
constexpr CurveStep kArrowRightOutline[] = {
    {Step::Move, {R, -21.11, 0.77778}},
    {Step::Line, {L, 18.11, 0.77778}},
    {Step::Curve, {L, 14.68, 0.77293}, {L, 16.35, 0.77778}, {L, 15.47, 0.77778}},
    {Step::Line, {L, 14.53, 0.77223}},
    {Step::Curve, {L, 12.3, 0.731}, {L, 13.49, 0.76525}, {L, 12.68, 0.75016}},
    {Step::Curve, {L, 12, 0.66454}, {L, 12, 0.71345}, {L, 12, 0.69715}},
    {Step::Line, {L, 12, 0.35398}},
    {Step::Curve, {L, 12.26, 0.29037}, {L, 12, 0.32137}, {L, 12, 0.30507}},
    {Step::Line, {L, 12.3, 0.28752}},
    {Step::Curve, {L, 14.53, 0.24629}, {L, 12.68, 0.26836}, {L, 13.49, 0.25326}},
    {Step::Curve, {L, 18.11, 0.24074}, {L, 15.47, 0.24074}, {L, 16.35, 0.24074}},
    {Step::Line, {R, -21.11, 0.24074}},
    {Step::Curve, {R, -17.53, 0.24629}, {R, -19.35, 0.24074}, {R, -17.53, 0.24629}},
    {Step::Curve, {R, -3.02, 0.50926}, {R, -16.49, 0.25326}, {R, -3.02, 0.50926}},
    {Step::Curve, {R, -17.53, 0.77223}, {R, -3.02, 0.50926}, {R, -16.49, 0.76525}},
    {Step::Curve, {R, -21.11, 0.77778}, {R, -18.47, 0.77778}, {R, -19.35, 0.77778}},
};

// Replays a table in order; taking the array by reference lets the compiler deduce N, so the loop
// covers the whole table without a separate count.
template<std::size_t N>
QPainterPath curvedOutline(const CurveStep (&steps)[N], QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // Horizontal offsets stay fixed while heights scale. In a window 200 wide and 54 high, {R,
    // -20.11, 0.77778} lands at x = 179.89, y = 0.22222 * 54 = 12, and a height of 0.24074 lands
    // at y = 41. The subtraction from 1 is needed because the tables measure from the bottom and y
    // grows downwards.
    const auto at = [w, h](const CurvePoint& p) {
        return QPointF(p.fromRight ? w + p.dx : p.dx, (1.0 - p.fromBottom) * h);
    };
    QPainterPath path;
    for (const CurveStep& step : steps) {
        switch (step.kind) {
        case Step::Move: path.moveTo(at(step.end)); break;
        case Step::Line: path.lineTo(at(step.end)); break;
        case Step::Curve: path.cubicTo(at(step.control1), at(step.control2), at(step.end)); break;
        }
    }
    // Both tables end on the point they started from, so closing adds no visible edge; a new table
    // should keep to that, or a straight line appears here.
    path.closeSubpath();
    return path;
}

// The content's rectangle with rounded corners, the arrow's triangle inserted on the edge
// facing the target. Corners run clockwise on the screen from the top-left.
QPainterPath roundedOutline(QSizeF size, unsigned direction, double arrowPosition, double r, QSizeF arrow)
{
    // The rectangle through the centres of the four corner arcs. With r = 4 and an arrow 12 high,
    // a 200 x 100 window gives (16, 16) to (184, 84); moving back out by r puts the body's edges
    // at 12 and 188, 12 and 88, which leaves the 12-pixel margin for the arrow.
    const QRectF inner = QRectF(QPointF(0, 0), size).adjusted(r + arrow.height(), r + arrow.height(),
                                                               -(r + arrow.height()), -(r + arrow.height()));
    const double aw = arrow.width();
    const double ah = arrow.height();
    const double top = inner.top() - r;
    const double bottom = inner.bottom() + r;
    const double left = inner.left() - r;
    const double right = inner.right() + r;
    // Only the coordinate along the arrow's own edge is set; the other stays 0 and is not read by
    // the branch that draws.
    const double tipX = direction == ArrowUp || direction == ArrowDown ? arrowPosition : 0;
    const double tipY = direction == ArrowLeft || direction == ArrowRight ? arrowPosition : 0;
    const double d = 2 * r;

    QPainterPath path;
    // Starts where the first arc begins. arcTo() joins the current point to the start of its arc
    // with a line, which is how the straight edges arise, and its negative sweep runs clockwise on
    // the screen. Each arrow must therefore stand between the two corners of its edge, with its
    // points in the direction of travel.
    path.moveTo(left, inner.top());
    path.arcTo(QRectF(left, top, d, d), 180, -90); // top-left corner
    if (direction == ArrowUp) {
        // Rounding down puts the triangle's points on whole pixels along the edge: a tip at 100
        // with a width of 27 gives 86, 100 and 113. The tip's y, top - ah, is 0, the window's own
        // edge.
        path.lineTo(std::floor(tipX - aw / 2), top);
        path.lineTo(std::floor(tipX), top - ah);
        path.lineTo(std::floor(tipX + aw / 2), top);
    }
    path.arcTo(QRectF(right - d, top, d, d), 90, -90); // top-right corner
    if (direction == ArrowRight) {
        path.lineTo(right, std::floor(tipY - aw / 2));
        path.lineTo(right + ah, std::floor(tipY));
        path.lineTo(right, std::floor(tipY + aw / 2));
    }
    path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90); // bottom-right corner
    // The path runs right to left here, so the right end of the arrow's base comes first; the
    // other order would make the outline cross itself. The left edge, travelled upwards, likewise
    // starts with the lower end.
    if (direction == ArrowDown) {
        path.lineTo(std::floor(tipX + aw / 2), bottom);
        path.lineTo(std::floor(tipX), bottom + ah);
        path.lineTo(std::floor(tipX - aw / 2), bottom);
    }
    path.arcTo(QRectF(left, bottom - d, d, d), 270, -90); // bottom-left corner
    if (direction == ArrowLeft) {
        path.lineTo(left, std::floor(tipY + aw / 2));
        path.lineTo(left - ah, std::floor(tipY));
        path.lineTo(left, std::floor(tipY - aw / 2));
    }
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath outline(QSizeF frameSize, unsigned direction, double arrowPosition, bool arrowCentred,
                     double cornerRadius, QSizeF arrowSize)
{
    // Arrows on the top or bottom edge skip this block even when centred, so their arrowPosition
    // must be filled in by the caller.
    const bool side = direction == ArrowLeft || direction == ArrowRight;
    if (side && arrowCentred) {
        if (curvedSideOutlineHoldsContent(frameSize, arrowSize))
            return curvedOutline(direction == ArrowLeft ? kArrowLeftOutline : kArrowRightOutline, frameSize);
        // A taller content: the rounded outline, its triangle at the side's middle.
        arrowPosition = frameSize.height() * 0.5;
    }
    // A direction above 4, such as 7, becomes 0, and the body is drawn without an arrow.
    const unsigned shown = direction <= ArrowDown ? direction : NoArrow;
    return roundedOutline(frameSize, shown, arrowPosition, cornerRadius, arrowSize);
}

// Uses only the size of the placement's frame; its screen position has no effect on a path in
// window coordinates.
QPainterPath outline(const Placement& placement, double cornerRadius, QSizeF arrowSize)
{
    return outline(placement.frame.size(), placement.direction, placement.arrowPosition,
                   placement.arrowCentred, cornerRadius, arrowSize);
}

} // namespace ArrowPopover
