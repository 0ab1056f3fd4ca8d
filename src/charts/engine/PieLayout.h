// The pie chart's geometry: slice angles clockwise from twelve o'clock (the start angle
// 270 of the y-down screen), labels inside their slices or, for labels carrying the
// small-slice marker, outside with a leader line (the marker stripped), and the legend in
// rows under the pie with the height it needs.
#pragma once

#include "charts/engine/ChartLayout.h"

#include <optional>

struct PieSliceLayout
{
    qsizetype index = 0;
    // Degrees, clockwise from twelve o'clock.
    double startAngle = 0;
    double sweep = 0;
    QColor color;
    QString label;
    QRectF labelRect;
    bool outside = false;
    QLineF leader;
};

struct PieLegendItem
{
    QRectF swatch;
    QColor color;
    ChartText text;
};

struct PieLayout
{
    QPointF centre;
    double radius = 0;
    // Slices of a value above 0, in data order.
    QList<PieSliceLayout> slices;
    QFont labelFont;
    QColor labelColor;
    QList<PieLegendItem> legend;
    int legendRows = 0;
    // The height of the legend's rows under the pie.
    double legendHeight = 0;
};

namespace PieLayouts {

// The pie in `area`, its legend (when shown) in rows as wide as the area under it.
PieLayout layout(const QList<PieSlice>& slices, const Legend& legend, const QFont& labelFont, const QColor& labelColor,
                 const QRectF& area, const TextMeasurer& measurer);

// The colour of a label drawn on a slice of `slice`'s colour: `labelColor` (the dark grey
// of the chart's texts) where it stands out, else white, whichever contrasts more with the
// slice's relative luminance.
QColor labelColorOn(const QColor& slice, const QColor& labelColor);

// The index (into the slices given) of the slice under a point; none outside the pie.
std::optional<qsizetype> hitTest(const PieLayout& layout, QPointF point);

}  // namespace PieLayouts
