// The arithmetic of the XY charts' zoom, scroller and tracking rectangle, as pure functions
// of the chart's column state and its Viewport: fitting the columns (30 to 300 points
// wide), deriving the scroller's knob, turning a knob position back into the chart's x,
// and the value axis's fitted top. The bar and line charts and the image export share it.
#pragma once

#include "charts/engine/Viewport.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

// The column state of an XY chart that the zoom reads and writes.
struct XYZoomState
{
    double columnWidth = 0;
    double minimumScale = 0;
    bool lockColumnWidth = false;
    qsizetype numberOfColumns = 0;
    bool dataAvailable = false;
    double originalLeftRightMargin = 38.0;
};

// The scroller's knob: left edge and width in points; width 0 hides the scroller.
struct KnobPlacement
{
    double x = 0;
    double width = 0;
    bool operator==(const KnobPlacement&) const = default;
};

namespace XYChartGeometry {

inline constexpr double kNarrowestColumn = 30.0;
inline constexpr double kWidestColumn = 300.0;
inline constexpr double kNarrowestKnob = 40.0;
inline constexpr double kOffsetWithScroller = 37.0;
inline constexpr double kOffsetWithoutScroller = 28.0;
// The resting value of the x kept over a live resize.
inline constexpr double kNoLiveResizeX = -20.0;

// Fits the column width, the smallest zoom and the zoom to n columns: columns of
// (W − 2M) / n points, at least 30 (the scroller then shows) and at most 300 (centred).
// Skipped (false, nothing changes) without data, without columns, or while the plot is
// not wider than its two margins (a view not laid out yet).
bool setZoom(XYZoomState& state, Viewport& viewport);

// The knob for the current zoom and translation (and the column width, unless locked).
KnobPlacement knobFor(XYZoomState& state, const Viewport& viewport);

// What a scroller update did.
struct ScrollerUpdate
{
    KnobPlacement knob;
    // The scroller switched between hidden and shown: the tracking area is rebuilt.
    bool switched = false;
    // It has just been shown: the view moved to its first column and the knob was derived again.
    bool justShown = false;
};
// The knob after a change, given the knob width shown before; a scroller that has just
// appeared moves the chart to x = lowX − M / column width and derives the knob again.
ScrollerUpdate calculateScroller(XYZoomState& state, Viewport& viewport, double oldKnobWidth);

// The knob's left edge limited to the track [0, boundsWidth − knobWidth] (the end wins
// when the track is shorter than the knob).
double limitToTrack(double x, double boundsWidth, double knobWidth);
// The chart's new left x for a knob at knobX on a track ending at trackEnd: lowest +
// (2 × offset + n − n / s) × (knobX / trackEnd) − offset. None when the track end is not
// above 0 or the zoom is not a number above 0 (the chart stays where it is).
std::optional<double> chartXForKnob(double knobX, double trackEnd, qsizetype columns, double scale,
                                    double lowest, double offset);

// The chart's mouse-tracking rectangle in its view's coordinates: 10 points in from the
// left, right and top, leaving 55 points at the bottom (65 with the scroller shown).
QRectF trackingRect(QSizeF viewSize, bool scrollerShown);

// The value axis's top for a largest value yMax over a plot h points high: room of 33
// points above the highest bar, yMax × h / (h − 33); yMax itself when h − 33 < 1; 1 for
// a largest value that is not a number above 0.
double fittedValueAxisMaximum(double yMax, double h);

// The viewport of an image that shows all n columns of a chart whose visible viewport is
// `visible` (a zoomed chart exports its whole range): the content at its present zoom
// between two margins. Columns narrower than 30 points are widened to 30 (the image grows,
// the offset under the plot is 37); otherwise the margins become `originalMargin` and the
// columns share the rest (offset 28). The plot keeps its top and its height less the offset.
struct ExportViewport
{
    Viewport viewport;
    double width = 0;
    double columnWidth = 0;
};
ExportViewport exportViewport(const Viewport& visible, qsizetype columns, double originalMargin, double viewHeight);

}  // namespace XYChartGeometry
