// The geometry shared by the chart layouts: texts in rectangles, lines, and the axes of an
// XY chart (x labels of the visible columns, month lines, limit lines, grid and value
// labels). Pure functions of the value types, a Viewport and a TextMeasurer.
#pragma once

#include "charts/engine/ChartTypes.h"
#include "charts/engine/Viewport.h"

#include <QLineF>
#include <QRectF>

class TextMeasurer;

struct ChartText
{
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
};

struct ChartLine
{
    QLineF line;
    QColor color;
    double width = 1.0;
    bool dashed = false;
};

struct AxisLayout
{
    QList<ChartText> xLabels;
    // Under the columns whose label carries the month marker.
    QList<ChartLine> monthLines;
    QList<ChartLine> limitLines;
    // Background bands, clipped to the plot.
    QList<QRectF> bands;
    QColor bandColor;
    QList<ChartLine> gridLines;
    QList<ChartLine> axisLines;
    QList<ChartText> yLabels;
};

namespace ChartLayout {

// The pixel row of value v on a value axis over the plot (bottom = minimum); an axis whose
// maximum is not above its minimum spans one unit.
double pixelForValue(double v, const ValueAxis& axis, const QRectF& plot);
double valueForPixel(double py, const ValueAxis& axis, const QRectF& plot);

// The axes of the columns [firstX, lastX] (whole x values) visible in the viewport.
AxisLayout layoutAxes(const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport, double firstX,
                      double lastX, const TextMeasurer& measurer);

}  // namespace ChartLayout
