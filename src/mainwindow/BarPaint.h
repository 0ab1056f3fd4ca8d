// One piece of the main window's painted chrome (bars, header, toggles): a rectangle filled
// with a colour, or with a linear gradient at an angle. Rectangles are in the widget's own
// coordinates (y downwards); angles are those of the drawings the pieces come from, whose y
// runs upwards: 90 starts the gradient (location 0) at the rectangle's bottom edge and ends
// it at the top, −90 the other way, 0 from left to right. Plain data with a painter, so the
// views' decisions can be compared as lists.
#pragma once

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QRectF>

class QPainter;

struct BarPaint
{
    QRectF rect;
    QColor color;            // a fill when `stops` is empty
    QGradientStops stops;
    double angle = 0;

    static BarPaint fill(const QRectF& rect, const QColor& color) { return {rect, color, {}, 0}; }
    static BarPaint gradient(const QRectF& rect, const QGradientStops& stops, double angle)
    {
        return {rect, QColor(), stops, angle};
    }
    bool isGradient() const { return !stops.isEmpty(); }

    // The colour at `location` of the gradient's stops (the colour itself for a fill).
    QColor colorAt(double location) const;

    // Paints the pieces in order (a fill blends its colour over what lies under it, as a
    // gradient does).
    static void paint(QPainter& painter, const QList<BarPaint>& pieces);
    // The gradient line of `rect` at `angle` (y upwards degrees): through the centre,
    // |w cos a| + |h sin a| long, from location 0 to 1.
    static void gradientLine(const QRectF& rect, double angle, QPointF* start, QPointF* end);

    // Calibrated white `level` at `alpha`.
    static QColor white(double level, double alpha = 1) { return QColor::fromRgbF(float(level), float(level), float(level), float(alpha)); }
};
