// The line chart's geometry for one viewport: the path through the visible points (and one
// neighbour at each side, so the line leaves the plot's edges), the optional fill down to
// 0, point circles, value labels and the axes.
#pragma once

#include "charts/engine/ChartLayout.h"

#include <QPainterPath>

#include <optional>

struct LineLayout
{
    QRectF plot;
    QPainterPath path;
    QPainterPath fill;
    QColor color;
    QColor fillColor;
    double lineWidth = 1.5;
    // The visible points on screen, with their index in the series.
    QList<QPointF> points;
    qsizetype firstPoint = 0;
    bool drawCircles = false;
    QList<ChartText> valueLabels;
    AxisLayout axes;
};

namespace LineLayouts {

// A cubic series is drawn as curves only while its columns are at least this wide (points);
// closer points are joined by straight lines.
inline constexpr double kSmallestCurvedColumn = 2.0;

LineLayout layout(const LineSeries& series, const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport,
                  const TextMeasurer& measurer);
// The same over axes laid out already for these axes and viewport (a second line over the
// first: its value labels keep clear of the same figures).
LineLayout layout(const LineSeries& series, AxisLayout axes, const ValueAxis& valueAxis, const Viewport& viewport,
                  const TextMeasurer& measurer);
// The line, its fill and points alone: no axes and no value labels (what a growth frame's
// worker paints).
LineLayout shapes(const LineSeries& series, const ValueAxis& valueAxis, const Viewport& viewport);
// The axes layout() lays out for the columns the viewport shows.
AxisLayout axes(const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport, const TextMeasurer& measurer);
// The topmost y of what the series draws at these axes: its highest point, less the height
// of a value label over it (with a formatter) and the 4 points between them; +infinity
// without points.
double topOfSeries(const LineSeries& series, const ValueAxis& valueAxis, const Viewport& viewport,
                   const TextMeasurer& measurer);

// The point whose column holds the point's x (the whole entry: stack -1); none outside
// the plot or the drawn points.
std::optional<ChartHighlight> hitTest(const LineLayout& layout, const Viewport& viewport, QPointF point);

}  // namespace LineLayouts
