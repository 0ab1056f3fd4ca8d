/*
 * Turns stacked bar data and a viewport into rectangles, bands, labels and axes, and finds the bar
 * and stack under a point. The geometry functions first cut the entries to the visible ones by
 * binary search, so their work grows with the columns on show and not with the length of the data.
 * forEachSegment() holds the stacking rule for both the layouts and the bare segments, which keeps
 * the two in step. hitTest() relies on the order in which the lists were filled: by entry, then
 * from the bottom up.
 */
#include "charts/engine/BarLayout.h"

#include "platform/TextMeasurer.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace BarLayouts {

namespace {

QColor segmentColor(const BarDataSet& data, qsizetype stack)
{
    // Colours repeat when there are more stacks than colours: with three, stack 4 takes index 1.
    // The empty list is caught first, as the modulo would divide by zero.
    return data.colors.isEmpty() ? QColor(Qt::gray) : data.colors.at(stack % data.colors.size());
}

// Each drawable segment of the entries [first, last), stacked from 0 upwards:
// `segment(rect, entry, stack, value)`.
template <class Segment>
void forEachSegment(const BarDataSet& data, const ValueAxis& valueAxis, const Viewport& viewport, qsizetype first,
                    qsizetype last, double barWidth, Segment&& segment)
{
    for (qsizetype i = first; i < last; ++i) {
        const BarEntry& entry = data.entries.at(i);
        const double left = viewport.pixelForX(entry.x) - barWidth / 2.0;
        // The running sum is kept in values, not pixels, so a segment's bottom is mapped from the
        // same number as the top of the one below and no gap opens between them.
        double base = 0;
        entry.forEachStack([&](qsizetype s, double value) {
            const double v = ChartValues::drawable(value);
            // Leaves the lambda only, with `base` unchanged: values 2, 0 and 3 give segments from
            // 0 to 2 and from 2 to 5.
            if (v <= 0)
                return;
            const double bottom = ChartLayout::pixelForValue(base, valueAxis, viewport.plot);
            const double top = ChartLayout::pixelForValue(base + v, valueAxis, viewport.plot);
            base += v;
            segment(QRectF(left, top, barWidth, bottom - top), i, s, v);
        });
    }
}

}  // namespace

std::pair<qsizetype, qsizetype> visibleEntries(const QList<BarEntry>& entries, const Viewport& viewport)
{
    // A column reaches half a unit to each side of its x. A view from 3.2 to 6.8 is widened to 2.7
    // to 7.3 and so takes the entries at 3 to 7.
    const double low = viewport.lowestVisibleX() - 0.5;
    const double high = viewport.highestVisibleX() + 0.5;
    const auto first = std::lower_bound(entries.begin(), entries.end(), low,
                                        [](const BarEntry& e, double x) { return e.x < x; });
    // Searching from `first` keeps the end from falling before the start; with nothing visible the
    // two are equal and the callers' loops do not run.
    const auto last =
        std::upper_bound(first, entries.end(), high, [](double x, const BarEntry& e) { return x < e.x; });
    return {first - entries.begin(), last - entries.begin()};
}

namespace {

// The layout; without `keepSegments` the segments are walked (for their value labels) but
// not kept.
BarLayout laidOut(const BarDataSet& data, const XAxis* xAxis, const ValueAxis& valueAxis, const Viewport& viewport,
                  const TextMeasurer& measurer, bool keepSegments)
{
    BarLayout result;
    result.plot = viewport.plot;
    const double columnWidth = viewport.columnWidth();
    const auto [first, last] = visibleEntries(data.entries, viewport);
    // The data set's width is a share of the column; the clamp keeps a bar from spilling into its
    // neighbours' columns.
    const double barWidth = columnWidth * std::clamp(data.barWidth, 0.0, 1.0);
    const double labelHeight = data.valueFormatter ? measurer.lineHeight(data.valueFont) : 0.0;
    // Value labels repeat ("0:15", "1:00"): each text is measured once per layout.
    QHash<QString, double> widths;
    result.bands.reserve(last - first);
    for (qsizetype i = first; i < last; ++i) {
        const double left = viewport.pixelForX(data.entries.at(i).x) - barWidth / 2.0;
        // An entry gets its band even when all its stacks are 0, so a point in its empty column
        // still finds the entry.
        result.bands.append({i, left, left + barWidth});
    }
    forEachSegment(data, valueAxis, viewport, first, last, barWidth,
                   [&](const QRectF& rect, qsizetype i, qsizetype s, double v) {
                       // The walk is needed even when segments are not kept, because the labels
                       // are centred on their rectangles.
                       if (keepSegments)
                           result.segments.append({rect, i, s, segmentColor(data, s)});
                       // A label is dropped when its segment is lower than one line of text, so
                       // labels of thin stacks do not run into each other.
                       if (!data.valueFormatter || rect.height() < labelHeight)
                           return;
                       const QString text = data.valueFormatter(v);
                       if (text.isEmpty())
                           return;
                       auto known = widths.constFind(text);
                       if (known == widths.constEnd())
                           known = widths.insert(text, measurer.widthOfString(text, data.valueFont));
                       const double w = *known;
                       // The limit is the column and not the bar: a text may stand out over a
                       // narrow bar but not into the next column.
                       if (w > columnWidth)
                           return;
                       const double centre = viewport.pixelForX(data.entries.at(i).x);
                       result.valueLabels.append({QRectF(centre - w / 2.0, rect.center().y() - labelHeight / 2.0, w,
                                                         labelHeight),
                                                  text, data.valueFont, data.valueColor});
                   });
    // A null axis means that the caller puts in axes of its own afterwards.
    if (xAxis) {
        // Columns [x - 0.5, x + 0.5] that reach into the plot (not only touch its edge).
        const double firstX = std::floor(viewport.lowestVisibleX() + 0.5);
        // A view from 3.5 to 6.5 gives 4 to 6, as columns 3 and 7 only touch its edges; one from
        // 3.2 to 6.8 gives 3 to 7.
        const double lastX = std::ceil(viewport.highestVisibleX() - 0.5);
        result.axes = ChartLayout::layoutAxes(*xAxis, valueAxis, viewport, firstX, lastX, measurer);
    }
    return result;
}

}  // namespace

BarLayout layout(const BarDataSet& data, const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport,
                 const TextMeasurer& measurer)
{
    return laidOut(data, &xAxis, valueAxis, viewport, measurer, true);
}

BarLayout layoutWithoutSegments(const BarDataSet& data, const XAxis& xAxis, const ValueAxis& valueAxis,
                                const Viewport& viewport, const TextMeasurer& measurer)
{
    return laidOut(data, &xAxis, valueAxis, viewport, measurer, false);
}

BarLayout layoutWithoutSegments(const BarDataSet& data, AxisLayout axes, const ValueAxis& valueAxis,
                                const Viewport& viewport, const TextMeasurer& measurer)
{
    BarLayout result = laidOut(data, nullptr, valueAxis, viewport, measurer, false);
    result.axes = std::move(axes);
    return result;
}

double segmentsTop(const BarDataSet& data, double minimum, double maximum, const Viewport& viewport)
{
    ValueAxis valueAxis;
    valueAxis.minimum = minimum;
    valueAxis.maximum = maximum;
    double top = std::numeric_limits<double>::infinity();
    const auto [first, last] = visibleEntries(data.entries, viewport);
    for (qsizetype i = first; i < last; ++i) {
        double total = 0;
        // Values below 0 count as nothing, as in forEachSegment(), so the total is where the
        // column's highest segment ends.
        data.entries.at(i).forEachStack([&](qsizetype, double value) { total += std::max(0.0, ChartValues::drawable(value)); });
        if (total > 0)
            top = std::min(top, ChartLayout::pixelForValue(total, valueAxis, viewport.plot));
    }
    return top;
}

QList<BarSegment> segments(const BarDataSet& data, double minimum, double maximum, const Viewport& viewport)
{
    QList<BarSegment> result;
    ValueAxis valueAxis;
    valueAxis.minimum = minimum;
    valueAxis.maximum = maximum;
    const auto [first, last] = visibleEntries(data.entries, viewport);
    // Must stay the same formula as in laidOut(), or segments made here would not line up with the
    // bands and labels of layoutWithoutSegments().
    const double barWidth = viewport.columnWidth() * std::clamp(data.barWidth, 0.0, 1.0);
    forEachSegment(data, valueAxis, viewport, first, last, barWidth,
                   [&](const QRectF& rect, qsizetype i, qsizetype s, double) {
                       result.append({rect, i, s, segmentColor(data, s)});
                   });
    return result;
}

std::optional<ChartHighlight> hitTest(const BarLayout& layout, QPointF point)
{
    if (!layout.plot.contains(point))
        return std::nullopt;
    // Finds the first band starting to the right of the point; the one before it is the candidate.
    // If there is none before, the point lies left of every bar.
    const auto band = std::upper_bound(layout.bands.begin(), layout.bands.end(), point.x(),
                                       [](double x, const BarLayout::Band& b) { return x < b.left; });
    if (band == layout.bands.begin())
        return std::nullopt;
    const BarLayout::Band& b = *(band - 1);
    if (point.x() > b.right)
        return std::nullopt;
    ChartHighlight highlight{b.entry, -1};
    // The segments are sorted by entry, so the bar's run can be searched for. In a layout without
    // segments the list is empty and the stack stays -1.
    const auto firstSegment = std::lower_bound(layout.segments.begin(), layout.segments.end(), b.entry,
                                               [](const BarSegment& s, qsizetype e) { return s.entry < e; });
    for (auto s = firstSegment; s != layout.segments.end() && s->entry == b.entry; ++s) {
        // Both edges count. On an edge shared by two segments the lower one wins, as it comes
        // first in the list.
        if (point.y() >= s->rect.top() && point.y() <= s->rect.bottom()) {
            highlight.stack = s->stack;
            break;
        }
    }
    return highlight;
}

}  // namespace BarLayouts
