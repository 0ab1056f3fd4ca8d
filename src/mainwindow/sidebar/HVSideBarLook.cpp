/*
 * Works out the sidebar's drawing as data: recipes, positions, outlines and colours, which the
 * sidebar and its selection image then paint. Most figures are written with y running upwards.
 * Rectangles are turned over at once by flipped(), while icon outlines stay as they are until the
 * caller applies drawingTransform(). Nothing is kept between calls but the fixed list of labels.
 */
#include "mainwindow/sidebar/HVSideBarLook.h"

#include "util/colours/HVColorManager.h"

#include <QStringList>
#include <QtMath>

#include <algorithm>

#include <cmath>

namespace {

// A rectangle of the drawings (y upwards in a view `height` high) in widget coordinates.
QRectF flipped(double x, double y, double w, double h, double height)
{
    return turnedOver(QRectF(x, y, w, h), height);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QPointF onCircle(QPointF centre, double radius, double degreesUp)
{
    // Angles run anticlockwise from three o'clock as long as y points up, so 90 is twelve o'clock.
    const double a = qDegreesToRadians(degreesUp);
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// An arc of the drawings (y upwards) from `fromDegrees` by `sweepDegrees` (negative:
// clockwise), appended as line segments fine enough for an 11-point icon.
void arc(QPainterPath& path, QPointF centre, double radius, double fromDegrees, double sweepDegrees)
{
    // About one segment for 6 degrees, but at least 8: a sweep of −236.7 gives 39 steps. The path
    // needs a current point beforehand, because the arc begins with a line to its own start.
    const int steps = std::max(8, int(std::abs(sweepDegrees) / 6));
    for (int i = 0; i <= steps; ++i)
        path.lineTo(onCircle(centre, radius, fromDegrees + sweepDegrees * i / steps));
}

} // namespace

RecipeList HVSideBarLook::selectionImage()
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const double h = kImageHeight;
    const QGradientStops bevel = colors.bevelSaperatorOverOutOfFocus();
    RecipeList pieces;
    // The two tinted areas leave y 372 to 431 open. Turned over in a height of 800, that is 369 to
    // 428, the same as kWindowTop and kWindowBottom, so these numbers must change together.
    pieces.fill(colors.outOfFocusTint(), flipped(0, 0, 61, 372, h));
    pieces.fill(colors.outOfFocusTint(), flipped(0, 431, 61, 370, h));
    // Bevels 5 points deep lie along the tinted side of the window's two edges and down the left
    // side, where they break off at the window.
    pieces.gradient(bevel, flipped(2, 367, 59, 5, h), 90);
    pieces.gradient(bevel, flipped(2, 431, 59, 5, h), -90);
    pieces.gradient(bevel, flipped(2, 0, 5, 372, h), 0);
    pieces.gradient(bevel, flipped(2, 430, 5, 372, h), 0);
    // These one-point lines take the outermost point at either end of the window. The upright
    // lines at x = 1 are interrupted there, which leaves the chosen row open on its left.
    pieces.fill(colors.bevelSeparatorDark(), flipped(0, 372, 61, 1, h));
    pieces.fill(colors.bevelSeparatorDark(), flipped(0, 430, 61, 1, h));
    pieces.fill(colors.bevelSeparatorDark(), flipped(1, 0, 1, 372, h));
    pieces.fill(colors.bevelSeparatorDark(), flipped(1, 430, 1, 372, h));
    return pieces;
}

QPointF HVSideBarLook::selectionImageOrigin(int row)
{
    // For row 0, yUp is 180 + 33 − 400 = −187 and the top is 244 − 613 = −369, which puts the
    // image's window at y 0 to 59 of the container. Each further row moves it down by 60: row 3
    // gives −189 and a window at 180 to 239.
    const double yUp = (3 - row) * 60.0 + 3 + 30 - kImageHeight / 2;
    return QPointF(60 - kImageWidth, kContainerHeight - (yUp + kImageHeight));
}

QPointF HVSideBarLook::initialImageOrigin()
{
    // The top is 244 − 680 = −436, so the window lies at y −67 to −8, above the container, and no
    // row looks chosen.
    return QPointF(-1, kContainerHeight - (-120 + kImageHeight));
}

RecipeList HVSideBarLook::topEdge(QSizeF size, int selectedRow)
{
    RecipeList pieces;
    if (selectedRow == 0)
        return pieces;
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    const double h = size.height();
    const double w = size.width();
    // Turned over, these are the sidebar's top two point rows, y 0 and y 1. They also appear while
    // no row is chosen (−1).
    pieces.fill(withAlpha(colors.bevelSeparatorMedium(), 0.07), flipped(1, h - 1, w, 1, h));
    pieces.fill(withAlpha(colors.bevelSeparatorLight(), 0.026), flipped(2, h - 2, w, 1, h));
    return pieces;
}

QTransform HVSideBarLook::drawingTransform(double height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}

QPainterPath HVSideBarLook::icon(int row)
{
    // The coordinates are fixed numbers for a sidebar 240 high with rows of 60: row 0 lies between
    // y 180 and 240, row 3 between 0 and 60. Another row height would need new outlines.
    QPainterPath path;
    switch (row) {
    case 0: // three lines of a table
        for (double y : {223.5, 215.5, 207.5})
            path.addRoundedRect(QRectF(16.5, y, 27, 5), 2, 2);
        break;
    case 1: { // a disc with its first slice taken out and set apart
        const QPointF centre(28.5, 160);
        // The slice ends at about −33.3 degrees, so it spans 90 + 33.3 = 123.3. The disc's arc
        // runs clockwise from −33.3 through the other 236.7 degrees to −270, which is twelve
        // o'clock again.
        const double end = qRadiansToDegrees(std::atan2(153 - 160.0, 39.17 - 28.5));
        const double wedge = 90 - end; // clockwise from twelve o'clock
        path.moveTo(centre);
        path.lineTo(onCircle(centre, 13, end));
        arc(path, centre, 13, end, -(360 - wedge));
        path.closeSubpath();
        // The slice has its own tip, up and to the right of the disc's centre, and a slightly
        // smaller radius. Using the same angles keeps its straight sides parallel to the cut in
        // the disc.
        const QPointF tip(31.51, 161.48);
        path.moveTo(tip);
        path.lineTo(onCircle(tip, 12.5, 90));
        arc(path, tip, 12.5, 90, -wedge);
        path.closeSubpath();
        break;
    }
    case 2: // four bars
        path.addRoundedRect(QRectF(36.5, 87.5, 5, 27), 1, 1);
        path.addRoundedRect(QRectF(29.5, 87.5, 5, 20), 1, 1);
        path.addRoundedRect(QRectF(22.5, 87.5, 5, 13), 1, 1);
        path.addRoundedRect(QRectF(15.5, 87.5, 5, 8), 1, 1);
        break;
    case 3: // a rising zig-zag arrow
        path.moveTo(41.5, 46.5);
        path.lineTo(39.5, 44.5);
        path.lineTo(33.5, 50.5);
        path.lineTo(20.5, 37.5);
        path.lineTo(16.5, 41.5);
        path.lineTo(13.5, 38.5);
        path.lineTo(20.5, 31.5);
        path.lineTo(33.5, 44.5);
        path.lineTo(38.5, 39.5);
        path.quadTo(39.5, 38.5, 40.5, 39.5);
        path.lineTo(44.5, 43.5);
        path.closeSubpath();
        break;
    default:
        break;
    }
    return path;
}

HVSideBarLook::IconStyle HVSideBarLook::iconStyle(bool selected)
{
    IconStyle style;
    if (selected) {
        // The chosen icon is filled and gets no shadow: the shadow colour stays invalid, which is
        // what the painting code tests.
        style.fill = QColor::fromRgbF(0.459f, 0.454f, 0.438f);
        style.stroke = calibratedWhite(0.4);
        return style;
    }
    style.stroke = QColor::fromRgbF(0.518f, 0.518f, 0.518f);
    style.shadow = QColor::fromRgbF(0.519f, 0.49f, 0.367f, 0.55f);
    style.shadowOffset = QPointF(0.1, 1.1);
    style.shadowBlur = 2;
    return style;
}

QString HVSideBarLook::label(int row)
{
    static const QStringList labels{QStringLiteral("Timings"), QStringLiteral("Pie"), QStringLiteral("Bar"),
                                    QStringLiteral("Line")};
    // A row outside the list, such as −1, gives an empty string.
    return row >= 0 && row < labels.size() ? labels.at(row) : QString();
}

QRectF HVSideBarLook::labelRect(int row, QSizeF size)
{
    // For row 0 in a height of 240, y is 180 from the bottom, which turns over to 40 to 60 from
    // the top.
    return flipped(0, size.height() - 60.0 * (row + 1), size.width(), 20, size.height());
}

QColor HVSideBarLook::labelColor(bool selected)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    return selected ? colors.darkText() : colors.lightText();
}
