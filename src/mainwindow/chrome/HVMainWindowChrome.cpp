/*
 * Computes the shapes, gradients and colours of the main window's chrome from a widget's size and,
 * for some pieces, its active state. Nothing is painted here: callers receive recipe lists,
 * colours, gradient stops or a path. Bars are measured up from the bottom edge, so they keep their
 * thickness when the widget grows. The bottom bar and the sidebar block share the 37-point measure
 * and must change together, or they would overlap or leave a gap.
 */
#include "mainwindow/chrome/HVMainWindowChrome.h"

#include "util/colours/HVColorManager.h"

namespace {

// Builds an even blend over the whole gradient, with the stops at its two ends.
QGradientStops twoStops(const QColor& from, const QColor& to)
{
    return {{0, from}, {1, to}};
}

} // namespace

RecipeList HVMainWindowChrome::titleBarSeparators(double height)
{
    const QGradientStops separator = twoStops(calibratedWhite(0, 0.18), calibratedWhite(0.45, 0.15));
    const QColor whiteShadow = calibratedWhite(0.9497, 0.22);
    RecipeList pieces;
    for (double x : {150.0, 435.0}) {
        pieces.gradient(separator, QRectF(x, 0, 1, height), -90);
        pieces.fill(whiteShadow, QRectF(x + 1, 0, 1, height));
    }
    return pieces;
}

QColor HVMainWindowChrome::titleBarSeparatorColor(bool active)
{
    return calibratedWhite(active ? 0.6 : 0.8);
}

RecipeList HVMainWindowChrome::titleBarFade(QSizeF size, bool active)
{
    const QRectF bounds(QPointF(0, 0), size);
    RecipeList pieces;
    // The inactive look uses two equal stops, so both states yield one gradient piece over the
    // same bounds and only the colours differ.
    if (!active)
        pieces.gradient(twoStops(calibratedWhite(0.956), calibratedWhite(0.956)), bounds, -90);
    else
        pieces.gradient(twoStops(QColor::fromRgbF(0.804216f, 0.796373f, 0.804216f),
                                 QColor::fromRgbF(0.860196f, 0.852353f, 0.860196f)),
                        bounds, -90);
    return pieces;
}

QGradientStops HVMainWindowChrome::fadeMaskStops()
{
    // Alpha climbs from 0 to full over the first 0.75 and then holds. On a strip 200 points wide,
    // the fade is about half done at x 75 and complete at x 150.
    return {{0, QColor(0, 0, 0, 0)}, {0.75, QColor(0, 0, 0, 255)}, {1, QColor(0, 0, 0, 255)}};
}

RecipeList HVMainWindowChrome::bottomBar(QSizeF size, bool active)
{
    const double w = size.width();
    const double h = size.height();
    RecipeList pieces;
    if (!active) {
        // Inactive, the bar is only its top line, on the same row as the active one, so the edge
        // does not jump when the state changes.
        pieces.fill(calibratedWhite(0.75), QRectF(0, h - 37, w, 1));
        return pieces;
    }
    const QGradientStops stops = {{0, QColor::fromRgbF(0, 0, 0, 0.036f)},
                                  {0.9, QColor::fromRgbF(0, 0, 0, 0.142f)},
                                  {1.0, QColor::fromRgbF(0, 0, 0, 0.135f)}};
    // The three active pieces stack without a gap: for a height of 600, the dark line is at y 563,
    // the highlight at 564 and the gradient covers 565 to 600.
    pieces.gradient(stops, QRectF(0, h - 35, w, 35), 90);
    pieces.fill(QColor::fromRgbF(1, 1, 1, 0.3f), QRectF(0, h - 36, w, 1));
    pieces.fill(calibratedWhite(0.61), QRectF(0, h - 37, w, 1));
    return pieces;
}

RecipeList HVMainWindowChrome::sidebarBottom(QSizeF size)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const double w = size.width();
    const double h = size.height();
    const double block = h - 37;
    RecipeList pieces;
    pieces.fill(colors.outOfFocusTint(), QRectF(0, 0, w, block));
    pieces.fill(colors.bevelSeparatorDark(), QRectF(0, 0, 1, block));
    pieces.gradient(colors.bevelSaperatorOverOutOfFocus(), QRectF(1, 0, 5, block), 0);
    // These two lines lie on the block's last rows: for a height of 600 the block ends at 563 and
    // the lines are at 562 and 561. They start one point apart but both end at x 60.
    pieces.fill(colors.bevelSeparatorMedium(), QRectF(2, h - 38, 58, 1));
    pieces.fill(colors.bevelSeparatorLight(), QRectF(3, h - 39, 57, 1));
    return pieces;
}

RecipeList HVMainWindowChrome::dataDisplayBottomBar(QSizeF size)
{
    RecipeList pieces;
    pieces.fill(HVColorManager::sharedColorManager().lightStatusbarLine(),
                QRectF(0, size.height() - 36, 1, 36));
    return pieces;
}

QColor HVMainWindowChrome::contentBackground()
{
    return HVColorManager::sharedColorManager().mainWindowBackgroundColor();
}

QPainterPath HVMainWindowChrome::logoWatermark()
{
    // Drawn with y upwards in a 152 × 160 box, then turned over into the widget's y.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Takes the edges of a bar, not its width and height; y0 is the foot, as y points upwards
    // until the flip.
    auto bar = [&](double x0, double x1, double y0, double y1) {
        path.addRoundedRect(QRectF(x0, y0, x1 - x0, y1 - y0), 6, 6);
    };
    bar(7, 26, 83, 108);
    bar(29.31, 49.04, 83, 134.05);
    bar(51.92, 71.65, 83, 149.98);
    // A quarter-disc slice: the arc from `a` through `b` to `c`, the straight side to the
    // centre `d`, and back up.
    auto slice = [&](QPointF a, QPointF b, QPointF c, QPointF d) {
        path.moveTo(a);
        // A quadratic curve does not pass through its control point, so the point is placed at 2b
        // - (a + c) / 2, which makes the curve meet b halfway. In the first slice b.x is 126.04
        // and a and c average 113.955, giving a control x of 138.125.
        path.quadTo(b + (b - (a + c) / 2) * 1.0, c);
        // With control points at one and two thirds of the way, these cubic curves are straight
        // lines.
        path.cubicTo(c + (d - c) / 3, d + (c - d) / 3, d);
        path.cubicTo(d + (a - d) / 3, a + (d - a) / 3, a);
        path.closeSubpath();
    };
    slice({83.25, 147.82}, {126.04, 129.99}, {144.66, 86.93}, {81.67, 85.51});
    slice({83.23, 10.94}, {126.03, 28.77}, {144.65, 71.83}, {81.65, 73.25});
    slice({67.67, 10.94}, {24.88, 28.77}, {6.26, 71.83}, {69.25, 73.25});
    QTransform flip;
    // Qt applies the later call to the points first: y is negated and then moved down by 160, so
    // the bars' foot at 83 lands on 77. In the other order the path would end up above the box.
    flip.translate(0, logoWatermarkSize().height());
    flip.scale(1, -1);
    return flip.map(path);
}
