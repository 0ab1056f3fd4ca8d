// The stacked bar chart's geometry for one viewport: the segments of the visible columns
// only (a window of a ten-year daily chart holds its few dozen columns, not all), their
// value labels, and the axes. Hit tests are functions of the layout.
#pragma once

#include "charts/engine/ChartLayout.h"

#include <optional>

struct BarSegment
{
    QRectF rect;
    qsizetype entry = 0;
    qsizetype stack = 0;
    QColor color;
};

struct BarLayout
{
    QRectF plot;
    // Sorted by entry, then stack from the bottom; stacks of 0 have no segment.
    QList<BarSegment> segments;
    // The horizontal band of each visible entry's bar: index into the data set's entries.
    struct Band
    {
        qsizetype entry;
        double left;
        double right;
    };
    // Sorted by left edge.
    QList<Band> bands;
    QList<ChartText> valueLabels;
    AxisLayout axes;
};

namespace BarLayouts {

// The geometry of `data` in the viewport. Entries must be sorted by x.
BarLayout layout(const BarDataSet& data, const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport,
                 const TextMeasurer& measurer);

// The layout as above without its segments (empty): the axes, bands and value labels a
// growth frame's segments, painted elsewhere, go with.
BarLayout layoutWithoutSegments(const BarDataSet& data, const XAxis& xAxis, const ValueAxis& valueAxis,
                                const Viewport& viewport, const TextMeasurer& measurer);
// The same over axes laid out already for these axes and viewport (a growth step's: they
// change only with the value axis's figures).
BarLayout layoutWithoutSegments(const BarDataSet& data, AxisLayout axes, const ValueAxis& valueAxis,
                                const Viewport& viewport, const TextMeasurer& measurer);
// The layout's segments alone, the value axis spanning `minimum` to `maximum`: no measuring
// and no text, so a worker can make them from copies of the data and viewport.
QList<BarSegment> segments(const BarDataSet& data, double minimum, double maximum, const Viewport& viewport);
// The highest top (the least y) of the visible columns' segments at that span; infinity
// when no visible column has a segment.
double segmentsTop(const BarDataSet& data, double minimum, double maximum, const Viewport& viewport);

// The value under a point: the entry whose bar holds its x, with the stack under it, or
// stack -1 above or below the stacks; none outside the plot or between bars.
std::optional<ChartHighlight> hitTest(const BarLayout& layout, QPointF point);

// The indices [first, last) of the entries whose columns meet the visible range.
std::pair<qsizetype, qsizetype> visibleEntries(const QList<BarEntry>& entries, const Viewport& viewport);

}  // namespace BarLayouts
