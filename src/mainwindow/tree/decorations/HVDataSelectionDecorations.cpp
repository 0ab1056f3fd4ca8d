/*
 * Builds the drawing recipes for the task tree's drop markers, scroll view frame, bottom bar edge
 * and notch, and computes where the drop markers sit and how far the notch's glow has faded. Most
 * rectangles are written with y measured up from the bottom and then pass through flipped. Shapes
 * stack in the order they are added, so what lies underneath goes in first.
 */
#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"

#include "mainwindow/tree/decorations/HVDataSelectionDropArtwork.h"

#include "util/colours/HVColorManager.h"

#include <QEasingCurve>

#include <algorithm>

namespace {

// The notch's three curves, y upwards from the bottom of the view as drawn.
QPainterPath curve(double baseY, double peakY, bool closed)
{
    // Subtracting from h turns the upward y into a downward one: curve(1.5, 5.5) starts at h -
    // 1.5, peaks at h - 5.5 over x 12 and returns to h - 1.5.
    const double h = HVDataSelectionDecorations::kNotchSize.height();
    QPainterPath path(QPointF(7.5, h - baseY));
    path.lineTo(12, h - peakY);
    path.lineTo(16.5, h - baseY);
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace

QRectF HVDataSelectionDecorations::flipped(const QRectF& rect, double viewHeight)
{
    return turnedOver(rect, viewHeight);
}

RecipeList HVDataSelectionDecorations::dropTarget(bool merge, int tier, bool rowIsSelected,
                                                  const HVColorManager& colors)
{
    const double h = kDropTargetSize.height();
    RecipeList shapes;
    if (!merge) {
        shapes.artworkImage(&HVDataSelectionDropArtwork::paint, HVDataSelectionDropArtwork::kArrow,
                            flipped(QRectF(QPointF(0, 0), kDropArrowSize), h), kMarkerOpacityPerMille);
        return shapes;
    }
    const QString name = HVDataSelectionDropArtwork::mergeImageName(tier);
    if (name.isEmpty())
        return shapes;
    // The block of colour goes in before the marker so that it lies beneath; other tiers get the
    // image alone.
    if (tier == 1 || tier == 2) {
        const QColor tierColor = tier == 1 ? colors.dataSelectionTier1Color() : colors.dataSelectionTier2Color();
        const double x = tier == 1 ? 11 : 26;
        shapes.fill(rowIsSelected ? tierColor : colors.outOfFocusColor(), flipped(QRectF(x, 6, 10, 9), h));
    }
    shapes.artworkImage(&HVDataSelectionDropArtwork::paint, name,
                        flipped(QRectF(QPointF(0, 3), kMergeMarkerSize), h), kMarkerOpacityPerMille);
    return shapes;
}

RecipeList HVDataSelectionDecorations::dropTargetTitlebarPart()
{
    // The arrow's top 8 points: the whole arrow, its top at the part's, clipped to the part.
    RecipeList shapes;
    // Needs the matching endClip below. The coordinates here already count from the top, so
    // nothing is flipped.
    shapes.add(DrawingPrimitive::clip(QRectF(QPointF(0, 0), kDropTargetTitlebarSize)));
    shapes.artworkImage(&HVDataSelectionDropArtwork::paint, HVDataSelectionDropArtwork::kArrow,
                        QRectF(QPointF(0, 0), kDropArrowSize), kTitlebarPartOpacityPerMille);
    shapes.add(DrawingPrimitive::endClip());
    return shapes;
}

QPointF HVDataSelectionDecorations::dropTargetOrigin(int row, bool merge, int targetAncestorTiers)
{
    double x = 0;
    if (merge)
        x = targetAncestorTiers == 2 ? 4 : 0;
    else
        x = targetAncestorTiers == 0 ? 25 : 35;
    // Rows are 26 points apart and the marker starts 8 points above its row: row 3 gives y 70,
    // while row 0 gives -8 and so reaches above the first row.
    return QPointF(x, 26.0 * row - 8);
}

QPointF HVDataSelectionDecorations::dropTargetTitlebarOrigin(int headerHeight)
{
    // The same x as dropTargetOrigin gives an arrow whose target has no ancestors.
    return QPointF(25, headerHeight - kDropTargetTitlebarSize.height());
}

RecipeList HVDataSelectionDecorations::scrollViewFrame(QSizeF bounds, const HVColorManager& colors,
                                                       int clearTop)
{
    const double w = bounds.width();
    const double h = bounds.height();
    // The frame fills the lower H points and leaves the top clearTop points empty: with h 500 and
    // clearTop 40, the upper medium line at H - 1 = 459 flips to y 40.
    const double H = h - clearTop;
    RecipeList shapes;
    if (H <= 0 || w <= 0)
        return shapes;
    shapes.fill(colors.outOfFocusTint(), flipped(QRectF(0, 0, w, H), h));
    // The strip ends at w - 1, where the dark edge line begins; the horizontal lines are added
    // later and cross it.
    shapes.gradient(colors.bevelSaperatorOverOutOfFocus(), flipped(QRectF(w - 6, 0, 5, H), h), 180);
    shapes.fill(colors.bevelSeparatorMedium(), flipped(QRectF(0, 0, w - 2, 1), h));
    shapes.fill(colors.bevelSeparatorMedium(), flipped(QRectF(0, H - 1, w - 2, 1), h));
    shapes.fill(colors.bevelSeparatorLight(), flipped(QRectF(0, 1, w - 3, 1), h));
    shapes.fill(colors.bevelSeparatorLight(), flipped(QRectF(0, H - 2, w - 3, 1), h));
    shapes.fill(colors.bevelSeparatorDark(), flipped(QRectF(w - 1, 0, 1, H), h));
    return shapes;
}

RecipeList HVDataSelectionDecorations::bottomBarEdge(QSizeF bounds, const HVColorManager& colors)
{
    RecipeList shapes;
    shapes.fill(colors.bottomContentBorderSeparatorDark(),
                flipped(QRectF(bounds.width() - 1, 0, 1, 36), bounds.height()));
    return shapes;
}

HVDataSelectionDecorations::NotchColors HVDataSelectionDecorations::notchColors(bool windowIsMain)
{
    if (windowIsMain)
        return {calibratedWhite(0.96), calibratedWhite(0.89), calibratedWhite(0.5)};
    return {calibratedWhite(0.96), calibratedWhite(0.95), calibratedWhite(0.7)};
}

RecipeList HVDataSelectionDecorations::notch(const NotchColors& colors)
{
    RecipeList shapes;
    shapes.strokePath(colors.dark, curve(1.5, 5.5, false), 1.4).smooth = true;
    shapes.strokePath(colors.light, curve(0.5, 4.5, false), 1.2).smooth = true;
    // Filled last, so it covers the inner parts of both strokes and leaves their outer edges as a
    // rim.
    shapes.fillPath(colors.medium, curve(0, 3.8, true)).smooth = true;
    return shapes;
}

QColor HVDataSelectionDecorations::glowColor()
{
    return QColor::fromRgbF(0.3239f, 0.2861f, 0.1880f, 1.0f);
}

RecipeList HVDataSelectionDecorations::notchGlow(double opacity)
{
    RecipeList shapes;
    if (opacity <= 0)
        return shapes;
    // A soft shadow of radius 4 around the notch's outer curve, 0.5 points higher: rings
    // of falling strength, widest first.
    QPainterPath outline = curve(1.5, 5.5, false).translated(0, -0.5);
    const QColor color = glowRingColor(opacity);
    for (int ring = 4; ring >= 1; --ring)
        shapes.strokePath(color, outline, 1.4 + 2.0 * ring).smooth = true;
    return shapes;
}

QColor HVDataSelectionDecorations::glowRingColor(double opacity)
{
    QColor color = glowColor();
    // The rings overlap, so strength builds towards the outline: at full opacity one ring has
    // alpha 0.22, and four blended together about 0.63.
    color.setAlphaF(float(std::clamp(opacity * 0.22, 0.0, 1.0)));
    return color;
}

double HVDataSelectionDecorations::glowOpacity(double elapsed)
{
    if (elapsed <= 0)
        return 1;
    if (elapsed >= kGlowSeconds)
        return 0;
    static const QEasingCurve easing(QEasingCurve::InOutQuad);
    // The fade is slow at both ends: a quarter of the way through it gives 1 - 0.125 = 0.875, and
    // halfway 0.5.
    return 1 - easing.valueForProgress(elapsed / kGlowSeconds);
}
