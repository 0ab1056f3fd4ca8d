/*
 * Fits columns to a plot, derives the scroller's knob from the resulting zoom and translation, and
 * maps a knob position back to an x. setZoom() writes both the state and the viewport; knobFor()
 * reads them and updates the column width, so it belongs after a zoom change. calculateScroller()
 * builds on knobFor() and may move the viewport.
 */
#include "charts/engine/XYChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace XYChartGeometry {

bool setZoom(XYZoomState& state, Viewport& viewport)
{
    const qsizetype n = state.numberOfColumns;
    if (!state.dataAvailable || n <= 0)
        return false;
    const double margin = state.originalLeftRightMargin;
    const double w = viewport.width();
    // Written as a negation so that a width that is not a number is refused too.
    if (!(w > 2.0 * margin))
        return false;
    viewport.margin = margin;
    viewport.columns = n;
    // A plot 676 wide with margins of 38 leaves 600: ten columns get 60 each, thirty would get 20
    // and fall under the minimum of 30.
    const double q = (w - 2.0 * margin) / double(n);
    if (q < kNarrowestColumn) {
        // A locked width is kept, and the zoom below is derived from it, while the smallest zoom
        // still comes from 30-point columns: thirty of them in 676 points give 900 / 676, about
        // 1.33.
        if (!state.lockColumnWidth)
            state.columnWidth = kNarrowestColumn;
        state.minimumScale = double(n) * kNarrowestColumn / w;
        viewport.setScale(state.columnWidth * double(n) / w, viewport.plot.left());
        viewport.minimumScale = state.minimumScale;
        viewport.verticalOffset = kOffsetWithScroller;
    } else {
        state.columnWidth = q;
        if (state.columnWidth > kWidestColumn) {
            state.columnWidth = kWidestColumn;
            // One column in 676 points is cut from 600 to 300 and gets margins of 188, which
            // centre it.
            viewport.margin = (w - kWidestColumn * double(n)) / 2.0;
        }
        state.minimumScale = state.columnWidth * double(n) / w;
        viewport.setScale(state.minimumScale, viewport.plot.left());
        viewport.minimumScale = state.minimumScale;
        viewport.verticalOffset =
            state.columnWidth * double(n) - 2.0 > w ? kOffsetWithScroller : kOffsetWithoutScroller;
    }
    viewport.clampTranslation();
    return true;
}

KnobPlacement knobFor(XYZoomState& state, const Viewport& viewport)
{
    const double w = viewport.width();
    const double span = viewport.scale * w;
    // Done before the early returns, so the column width follows the zoom even when there is no
    // knob to show.
    if (!state.lockColumnWidth && state.numberOfColumns > 0)
        state.columnWidth = span / double(state.numberOfColumns);
    if (!state.dataAvailable)
        return {};
    const double total = span + 2.0 * viewport.margin;
    if (!(total > 0) || !std::isfinite(total))
        return {};
    // The knob takes the same share of the track as the plot does of the content: 676 of 976
    // points gives a knob of 468.
    const double f = w / total;
    const double k = std::round(w * f);
    if (total == w || !(w > k))
        return {};
    // A knob widened to 40 has less room to travel. The term with m takes the added width back in
    // proportion to the scroll, so that at the lowest translation the knob still ends at the
    // plot's right edge, up to rounding.
    const double m = k < kNarrowestKnob ? kNarrowestKnob - k : 0.0;
    const double t = viewport.translation;
    const double x = std::round(t / (total - w) * m - f * t);
    return {x, std::max(kNarrowestKnob, k)};
}

ScrollerUpdate calculateScroller(XYZoomState& state, Viewport& viewport, double oldKnobWidth)
{
    ScrollerUpdate update;
    update.knob = knobFor(state, viewport);
    const bool wasShown = oldKnobWidth > 0;
    const bool isShown = update.knob.width > 0;
    update.switched = wasShown != isShown;
    if (update.switched && isShown && state.columnWidth > 0) {
        update.justShown = true;
        // One margin before the first column is translation 0 when both column widths agree. The
        // knob found above belongs to the old translation and is derived again.
        viewport.moveViewToX(viewport.lowX - viewport.margin / state.columnWidth);
        update.knob = knobFor(state, viewport);
    }
    return update;
}

double limitToTrack(double x, double boundsWidth, double knobWidth)
{
    const double trackEnd = boundsWidth - knobWidth;
    // A track of 30 with a knob of 40 gives −10; std::clamp would not allow such crossed bounds.
    return std::min(std::max(x, 0.0), trackEnd);
}

std::optional<double> chartXForKnob(double knobX, double trackEnd, qsizetype columns, double scale,
                                    double lowest, double offset)
{
    if (!(trackEnd > 0) || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(knobX))
        return std::nullopt;
    const double n = double(columns);
    // n / scale is the number of columns the plot's width holds. With 10 columns, scale 2, lowest
    // −0.5 and offset 1, the knob at the start gives −1.5 and at the end 5.5, where the five
    // visible columns and the margin end at 10.5.
    const double f = knobX / trackEnd;
    return lowest + (2.0 * offset + n - n / scale) * f - offset;
}

QRectF trackingRect(QSizeF viewSize, bool scrollerShown)
{
    return QRectF(10.0, 10.0, viewSize.width() - 20.0, viewSize.height() - (scrollerShown ? 65.0 : 55.0));
}

double fittedValueAxisMaximum(double yMax, double h)
{
    if (!std::isfinite(yMax) || yMax <= 0)
        return 1.0;
    if (!std::isfinite(h) || h - 33.0 < 1.0)
        return yMax;
    // With h = 330 a value of 9 gets the top 10 and so stands 297 points high.
    return yMax * h / (h - 33.0);
}

ExportViewport exportViewport(const Viewport& visible, qsizetype columns, double originalMargin, double viewHeight)
{
    ExportViewport out;
    // At least one column keeps the divisions by n defined.
    const qsizetype n = std::max<qsizetype>(1, columns);
    const double leftInset = visible.plot.left();
    const double margin = visible.margin;
    // The whole zoomed content with its two margins.
    double plotWidth = std::max(0.0, 2.0 * margin + visible.span());
    double c = (plotWidth - 2.0 * margin) / double(n);
    Viewport v = visible;
    // (A fitted zoom of 30-point columns may come back a rounding error narrower.)
    if (!(c >= kNarrowestColumn - 1e-9)) {
        // Ten columns of 20 become 300 points wide, and with margins of 38 the plot grows from 276
        // to 376.
        c = kNarrowestColumn;
        plotWidth = double(n) * c + 2.0 * margin;
        v.verticalOffset = kOffsetWithScroller;
    } else {
        v.margin = originalMargin;
        c = (plotWidth - 2.0 * originalMargin) / double(n);
        if (!(c > 0)) {
            c = kNarrowestColumn;
            plotWidth = double(n) * c + 2.0 * originalMargin;
        }
        v.verticalOffset = double(n) * c - 2.0 > plotWidth ? kOffsetWithScroller : kOffsetWithoutScroller;
    }
    v.columns = n;
    // The columns' share of the new plot, so that columnWidth() gives c again.
    v.scale = double(n) * c / plotWidth;
    v.minimumScale = v.scale;
    v.translation = 0;
    const double top = visible.plot.top();
    // The offset must be settled by now, as the plot's height is what it leaves.
    v.plot = QRectF(leftInset, top, plotWidth, std::max(0.0, viewHeight - top - v.verticalOffset));
    out.viewport = v;
    out.width = leftInset + plotWidth;
    out.columnWidth = c;
    return out;
}

}  // namespace XYChartGeometry
