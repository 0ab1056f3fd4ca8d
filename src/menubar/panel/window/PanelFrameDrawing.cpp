/*
 * Turns view sizes, anchor positions and flags into paths, rectangles and ordered drawing steps
 * for the panel frames. Each function works from its arguments and fixed constants alone, so
 * nothing carries over between calls and a new size just means asking again. Lists of drawing
 * steps are in painting order, with later steps landing on top of earlier ones. Only
 * fillFromBottom paints; it hands its gradient to the shared recipe renderer.
 */
#include "menubar/panel/window/PanelFrameDrawing.h"

#include "controls/drawing/RecipeRenderer.h"

#include <QPainter>

namespace PanelFrameDrawing {

namespace {

// A rectangle with rounded corners whose curves have both control points on the corner,
// started at the middle of the top edge and drawn clockwise on screen.
QPainterPath cornerCurvedRect(const QRectF& r, double radius)
{
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    QPainterPath p;
    p.moveTo(r.center().x(), t);
    p.lineTo(rt - radius, t);
    // With both control points on the corner the curve hugs it more closely than an arc: at radius
    // 14 its middle lies 1.75 points in from each side, where a circle's would lie about 4.1.
    // addRoundedRect therefore cannot stand in for it.
    p.cubicTo(rt, t, rt, t, rt, t + radius);
    p.lineTo(rt, b - radius);
    p.cubicTo(rt, b, rt, b, rt - radius, b);
    p.lineTo(l + radius, b);
    p.cubicTo(l, b, l, b, l, b - radius);
    p.lineTo(l, t + radius);
    p.cubicTo(l, t, l, t, l + radius, t);
    p.closeSubpath();
    return p;
}

} // namespace

QPainterPath arrowPath(QSizeF size)
{
    QPainterPath p;
    p.moveTo(0, size.height());
    p.lineTo(size.width() / 2, 0);
    p.lineTo(size.width(), size.height());
    p.closeSubpath();
    return p;
}

double arrowLeading(const QRectF& itemFrame, double windowX)
{
    // Item at x 1000, 30 wide, window at 900: 1000 + 15 - 900 - 12 = 103, which puts the arrow's
    // tip at 115, the item's middle in window coordinates.
    return itemFrame.x() + itemFrame.width() / 2 - windowX - kArrowWidth / 2;
}

std::optional<QRectF> arrowFrame(std::optional<QRectF> anchor, double windowX, bool contentHasFillColour)
{
    if (!anchor || !contentHasFillColour)
        return std::nullopt;
    return QRectF(arrowLeading(*anchor, windowX), 0, kArrowWidth, kArrowHeight);
}

QPainterPath darkBackgroundPath(QSizeF bounds)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(QPointF(0, 0), bounds), kDarkRadius, kDarkRadius);
    return p;
}

QList<QRectF> hoverEdges(QSizeF bounds)
{
    const double w = bounds.width(), h = bounds.height();
    return {QRectF(0, h - kEdge, w, kEdge), QRectF(0, 0, kEdge, h), QRectF(w - kEdge, 0, kEdge, h)};
}

bool isOnHoverEdge(QPointF point, QSizeF bounds)
{
    // QRectF::contains counts the border as inside. In a 300 × 200 view the strips are x 0-7, x
    // 293-300 and y 193-200, so (7, 50) is a hit, while (150, 0) is not, as the top has no strip.
    for (const QRectF& edge : hoverEdges(bounds))
        if (edge.contains(point))
            return true;
    return false;
}

LightBackground lightBackground(QSizeF bounds)
{
    const double w = bounds.width(), h = bounds.height(), s = kBandHeight, r = kLightRadius;
    LightBackground bg;
    bg.top.moveTo(w / 2, 0);
    bg.top.lineTo(w - r, 0);
    bg.top.cubicTo(w, 0, w, 0, w, r);
    bg.top.lineTo(w, s);
    bg.top.lineTo(0, s);
    bg.top.lineTo(0, r);
    bg.top.cubicTo(0, 0, 0, 0, r, 0);
    bg.top.closeSubpath();
    bg.bottom.moveTo(0, s);
    bg.bottom.lineTo(w, s);
    // The sides run from y 42 down to h - 14, so the lower part keeps its shape only from a height
    // of 56 up.
    bg.bottom.lineTo(w, h - r);
    bg.bottom.cubicTo(w, h, w, h, w - r, h);
    bg.bottom.lineTo(r, h);
    bg.bottom.cubicTo(0, h, 0, h, 0, h - r);
    bg.bottom.closeSubpath();
    // The separator takes y 41-42 and the shadow y 38-41. Both lie inside the top band, so they
    // must be painted after it or its fill hides them.
    bg.separator = QRectF(0, s - 1, w, 1);
    bg.shadow = QRectF(0, s - 4, w, 3);
    return bg;
}

QColor welcomeFillColour()
{
    return QColor::fromRgbF(235 / 255.0f, 241 / 255.0f, 223 / 255.0f);
}

QPainterPath welcomePath(QSizeF bounds)
{
    return cornerCurvedRect(QRectF(QPointF(0, 0), bounds), kLightRadius);
}

bool welcomeButtonHit(QPointF point, double viewHeight)
{
    const double x = point.x();
    // The button's range counts from the bottom. At a view height of 210 a click at y 180 becomes
    // 30 and hits; the range is y 164-202 from the top.
    const double y = viewHeight - point.y();
    return x > 200 && x < 322 && y > 8 && y < 46;
}

QList<TopViewStep> topView(double width, int rowCount, bool rowZeroHasView, bool rowZeroSelected)
{
    if (rowCount < 2 || !rowZeroHasView)
        return {};
    using Kind = TopViewStep::Kind;
    // The separator touches the first row; the bevel lies above it.
    QList<TopViewStep> steps{{Kind::Fill, QRectF(0, 35, width, 1), {}}, {Kind::Bevel, QRectF(0, 30, width, 5), {}}};
    if (!rowZeroSelected)
        return steps;
    // The selection image's part above the selected row (its top 36 points).
    if (width == 400) {
        // Rows 72-108 counted from the bottom of the 108-point image are its top 36 here, hence a
        // source starting at y 0.
        steps.append({Kind::Highlight, QRectF(0, 0, 400, 36), QRectF(0, 0, 400, 36)});
    } else {
        steps.append({Kind::Highlight, QRectF(0, 0, 175, 36), QRectF(0, 0, 175, 36)});
        // At a width of 500 the 50-point middle of the image is stretched to 150 and the right cap
        // starts at 325. The caps alone take 350, so the middle needs a greater width than that.
        steps.append({Kind::Highlight, QRectF(175, 0, width - 350, 36), QRectF(175, 0, 50, 36)});
        steps.append({Kind::Highlight, QRectF(width - 175, 0, 175, 36), QRectF(225, 0, 175, 36)});
    }
    return steps;
}

QList<ContainerStep> container(QSizeF bounds)
{
    using Kind = ContainerStep::Kind;
    return {{Kind::Background, QRectF(QPointF(0, 0), bounds)},
            {Kind::Line, QRectF(0, 0, bounds.width(), 1)},
            {Kind::Line, QRectF(0, bounds.height() - 1, bounds.width(), 1)}};
}

void fillFromBottom(QPainter& painter, const QRectF& rect, RecipePaint paint)
{
    RecipeRenderer::shared().render(painter, DrawingPrimitive::gradient(paint, rect, -90), rect.size());
}

} // namespace PanelFrameDrawing
