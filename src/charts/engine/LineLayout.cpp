/*
 * Turns a series and a viewport into screen geometry that can be painted and hit-tested. One pass
 * over the drawn points builds the path, the fill and, when a measurer is passed, the value
 * labels; layout() then adds the axes and moves the labels off their figures, while shapes() stops
 * after the pass. The points must be sorted by ascending x, since both the choice of drawn points
 * and hitTest use binary searches.
 */
#include "charts/engine/LineLayout.h"

#include "platform/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace LineLayouts {

namespace {

constexpr double kFigureGap = 3.0;

// The value labels that would stand on a figure of the value axis (in the columns' free
// margin, at the left or, zoomed in, at both sides) move sideways off it, to the side that
// moves them least (toward the plot's middle on a tie).
void keepClearOfFigures(QList<ChartText>& labels, const QList<ChartText>& figures, double middle)
{
    for (ChartText& label : labels)
        for (const ChartText& figure : figures) {
            if (!label.rect.intersects(figure.rect))
                continue;
            // Both distances include the gap. A label from 10 to 40 over a figure from 0 to 25
            // needs 25 + 3 - 10 = 18 to the right or 40 - (0 - 3) = 43 to the left, so it moves
            // right and starts at 28. The label is moved in place, so the next figure is tested
            // against its new position.
            const double toRight = figure.rect.right() + kFigureGap - label.rect.left();
            const double toLeft = label.rect.right() - (figure.rect.left() - kFigureGap);
            const bool right = toRight < toLeft || (toRight == toLeft && figure.rect.center().x() < middle);
            label.rect.translate(right ? toRight : -toLeft, 0);
        }
}

}  // namespace

namespace {

// The points drawn: the visible ones and one neighbour at each side.
std::pair<QList<QPointF>::const_iterator, QList<QPointF>::const_iterator> drawnPoints(const LineSeries& series,
                                                                                   const Viewport& viewport)
{
    const double low = viewport.lowestVisibleX();
    const double high = viewport.highestVisibleX();
    const auto& pts = series.points;
    // With points at x 0 to 9 and 2.5 to 5.5 visible, the searches give 3 up to but not including
    // 6, and the widening below makes that 2 to 6. When no point is visible but the window lies
    // between two, both neighbours are still taken and their line crosses the plot.
    auto first = std::lower_bound(pts.begin(), pts.end(), low, [](const QPointF& p, double x) { return p.x() < x; });
    auto last = std::upper_bound(first, pts.end(), high, [](double x, const QPointF& p) { return x < p.x(); });
    if (first != pts.begin())
        --first;
    if (last != pts.end())
        ++last;
    return {first, last};
}

double drawnValue(const LineSeries& series, double y)
{
    // Infinite and NaN values go through drawable() even when the series keeps its negative
    // values.
    return series.keepNegativeValues && std::isfinite(y) ? y : ChartValues::drawable(y);
}

// The line, its fill and points; with `measurer`, the value labels too.
LineLayout layoutSeries(const LineSeries& series, const ValueAxis& valueAxis, const Viewport& viewport,
                        const TextMeasurer* measurer)
{
    LineLayout result;
    result.plot = viewport.plot;
    result.color = series.color;
    result.lineWidth = series.lineWidth;
    result.drawCircles = series.drawCircles;
    const auto [first, last] = drawnPoints(series, viewport);
    // Kept so that hitTest can turn a position in result.points back into an index in the series.
    result.firstPoint = first - series.points.begin();
    const bool labelled = measurer && series.valueFormatter;
    const double labelHeight = labelled ? measurer->lineHeight(series.valueFont) : 0.0;
    // Points closer together than kSmallestCurvedColumn are joined by straight lines: a
    // curve that narrow looks the same as a line, and the stroker would flatten each one
    // into several segments (ten years of days in a window: thousands of curves).
    const bool curved = series.cubic && viewport.columnWidth() >= kSmallestCurvedColumn;
    for (auto p = first; p != last; ++p) {
        const double v = drawnValue(series, p->y());
        const QPointF screen(viewport.pixelForX(p->x()), ChartLayout::pixelForValue(v, valueAxis, viewport.plot));
        if (result.points.isEmpty()) {
            result.path.moveTo(screen);
        } else if (curved) {
            const QPointF prev = result.points.last();
            const double dx = (screen.x() - prev.x()) / 3.0;
            // Each control point lies a third of the way across at the height of its own end, so
            // the curve is level at both points and never rises or dips beyond them. From (0, 30)
            // to (30, 0) the controls are (10, 30) and (20, 0).
            result.path.cubicTo(QPointF(prev.x() + dx, prev.y()), QPointF(screen.x() - dx, screen.y()), screen);
        } else {
            result.path.lineTo(screen);
        }
        result.points.append(screen);
        if (labelled) {
            const QString text = series.valueFormatter(v);
            // A formatter can leave a point unlabelled by returning an empty text, so valueLabels
            // may be shorter than points and must not be indexed alongside it.
            if (!text.isEmpty()) {
                const double w = measurer->widthOfString(text, series.valueFont);
                // Centred on the point, with the bottom edge 4 above it. topOfSeries subtracts the
                // same 4, so the two must change together.
                result.valueLabels.append({QRectF(screen.x() - w / 2.0, screen.y() - labelHeight - 4.0, w, labelHeight),
                                           text, series.valueFont, series.valueColor});
            }
        }
    }
    if (series.fillAlpha > 0 && result.points.size() > 1) {
        // The fill ends at 0, or at the axis minimum when that is higher: an axis from -10 gives
        // 0, one from 20 gives 20.
        const double zero = ChartLayout::pixelForValue(std::max(0.0, valueAxis.minimum), valueAxis, viewport.plot);
        result.fill = result.path;
        // The copied path ends at the last point, so the outline drops to the base there, runs
        // back under the first point and closes up to it.
        result.fill.lineTo(result.points.last().x(), zero);
        result.fill.lineTo(result.points.first().x(), zero);
        result.fill.closeSubpath();
        result.fillColor = series.fillColor.isValid() ? series.fillColor : series.color;
        result.fillColor.setAlphaF(float(std::clamp(series.fillAlpha, 0.0, 1.0)));
    }
    return result;
}

}  // namespace

AxisLayout axes(const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport, const TextMeasurer& measurer)
{
    // Columns [x - 0.5, x + 0.5] that reach into the plot (not only touch its edge).
    const double firstX = std::floor(viewport.lowestVisibleX() + 0.5);
    // With 1.5 to 4.5 visible, firstX is floor(2.0) = 2 and lastX is ceil(4.0) = 4; columns 1 and
    // 5 only touch the edges and are left out.
    const double lastX = std::ceil(viewport.highestVisibleX() - 0.5);
    return ChartLayout::layoutAxes(xAxis, valueAxis, viewport, firstX, lastX, measurer);
}

LineLayout layout(const LineSeries& series, const XAxis& xAxis, const ValueAxis& valueAxis, const Viewport& viewport,
                  const TextMeasurer& measurer)
{
    return layout(series, axes(xAxis, valueAxis, viewport, measurer), valueAxis, viewport, measurer);
}

double topOfSeries(const LineSeries& series, const ValueAxis& valueAxis, const Viewport& viewport,
                   const TextMeasurer& measurer)
{
    const auto [first, last] = drawnPoints(series, viewport);
    // Screen y grows downward, so the topmost point has the smallest y, and infinity is left
    // standing when there are no points.
    double top = std::numeric_limits<double>::infinity();
    for (auto p = first; p != last; ++p)
        top = std::min(top, ChartLayout::pixelForValue(drawnValue(series, p->y()), valueAxis, viewport.plot));
    if (series.valueFormatter && std::isfinite(top))
        top -= measurer.lineHeight(series.valueFont) + 4.0;
    return top;
}

LineLayout layout(const LineSeries& series, AxisLayout axes, const ValueAxis& valueAxis, const Viewport& viewport,
                  const TextMeasurer& measurer)
{
    LineLayout result = layoutSeries(series, valueAxis, viewport, &measurer);
    result.axes = std::move(axes);
    // Runs last because it needs both the labels and the figures. The figures are read from
    // result.axes, as the parameter has been moved from.
    keepClearOfFigures(result.valueLabels, result.axes.yLabels, result.plot.center().x());
    return result;
}

LineLayout shapes(const LineSeries& series, const ValueAxis& valueAxis, const Viewport& viewport)
{
    return layoutSeries(series, valueAxis, viewport, nullptr);
}

std::optional<ChartHighlight> hitTest(const LineLayout& layout, const Viewport& viewport, QPointF point)
{
    if (!layout.plot.contains(point) || layout.points.isEmpty())
        return std::nullopt;
    const double half = viewport.columnWidth() / 2.0;
    // Finds the leftmost point whose column reaches the position. With columns 20 wide and points
    // at 10, 30 and 50, a position of 38 searches from 28 and finds 30; at 20, the border of two
    // columns, the left one wins.
    const auto it = std::lower_bound(layout.points.begin(), layout.points.end(), point.x() - half,
                                     [](const QPointF& p, double x) { return p.x() < x; });
    // The point found may still lie too far right, as when the position falls in a gap between
    // entries.
    if (it == layout.points.end() || it->x() > point.x() + half)
        return std::nullopt;
    return ChartHighlight{layout.firstPoint + (it - layout.points.begin()), -1};
}

}  // namespace LineLayouts
