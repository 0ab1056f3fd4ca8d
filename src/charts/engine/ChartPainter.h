// The one painter of the chart layouts onto any QPainter: a widget, a QImage or a
// QPdfWriter draw the same strokes. It decides nothing: every position comes from the
// layout. The painter's state is saved and restored around each call.
#pragma once

#include "charts/engine/BarLayout.h"
#include "charts/engine/LineLayout.h"
#include "charts/engine/PieLayout.h"

#include <optional>

class QImage;

class LaidOutTexts;
class QPainter;

namespace ChartPainter {

// With `laidOut`, the XY charts' texts (axis figures, x labels, value labels) are drawn from
// their kept layouts: the same pixels, shaped once.
void paintAxes(QPainter& painter, const AxisLayout& axes, LaidOutTexts* laidOut = nullptr);
// The bars; a highlighted entry (or one stack of it) is drawn darker.
void paint(QPainter& painter, const BarLayout& layout, std::optional<ChartHighlight> highlight = std::nullopt,
           LaidOutTexts* laidOut = nullptr);
// paint() in three parts, in its order: the axes, the segments (clipped to the plot) and
// the value labels; here the segments are a layer painted elsewhere (a growth frame, in the
// view's coordinates from `at`) with clipToBarPlot and paintBarSegments.
void paint(QPainter& painter, const BarLayout& layout, const QImage& segmentsLayer, QPointF at,
           LaidOutTexts* laidOut = nullptr);
void clipToBarPlot(QPainter& painter, const QRectF& plot);
void paintBarSegments(QPainter& painter, const QList<BarSegment>& segments,
                      std::optional<ChartHighlight> highlight = std::nullopt);
void paint(QPainter& painter, const LineLayout& layout, std::optional<ChartHighlight> highlight = std::nullopt,
           LaidOutTexts* laidOut = nullptr);
// The line, its fill, circles and value labels without the axes (a second line over the first).
void paintSeries(QPainter& painter, const LineLayout& layout, std::optional<ChartHighlight> highlight = std::nullopt,
                 LaidOutTexts* laidOut = nullptr);
// paintSeries in two parts, in its order: the fill, the line and the circles, then the value
// labels (a frame painted elsewhere carries the first part).
void paintSeriesShapes(QPainter& painter, const LineLayout& layout, std::optional<ChartHighlight> highlight = std::nullopt);
void paintSeriesLabels(QPainter& painter, const LineLayout& layout, LaidOutTexts* laidOut = nullptr);
void paint(QPainter& painter, const PieLayout& layout, std::optional<qsizetype> highlightedSlice = std::nullopt);
// The parts of a pie, in the order paint() draws them: the slices (their angles scaled by
// `progress`, the opening sweep), then the labels and the legend items that meet `exposed`
// (what lies outside it is skipped, not drawn clipped).
void paintSlices(QPainter& painter, const PieLayout& layout, double progress = 1.0,
                 std::optional<qsizetype> highlightedSlice = std::nullopt);
// With `laidOut`, the label and legend texts are drawn from their kept layouts: the same
// pixels, shaped once.
void paintSliceLabels(QPainter& painter, const PieLayout& layout, const QRectF& exposed,
                      LaidOutTexts* laidOut = nullptr);
// The legend's items stand in rows from the top, as PieLayouts lays them out.
void paintLegend(QPainter& painter, const PieLayout& layout, const QRectF& exposed, LaidOutTexts* laidOut = nullptr);

}  // namespace ChartPainter
