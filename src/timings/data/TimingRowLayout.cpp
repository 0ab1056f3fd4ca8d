/*
 * Places the controls of one row by plain arithmetic on the cell, scroll view and picker widths.
 * The cell's width and the scroll view's surplus pick one of four offset sets; the pickers are
 * then packed leftwards from fixed right edges, so the path gets what remains. Nothing is kept
 * between calls, and toTopDown converts rectangles separately.
 */
#include "timings/data/TimingRowLayout.h"

#include <cmath>

TimingRowGeometry TimingRowLayout::timingRowLayout(double W, double S, const TimingRowPickerWidths& pickers, double H,
                                                   const Row& row)
{
    TimingRowGeometry g;
    g.gutter = S > W + 6;
    g.wide = W > kColumn;

    double y = 0;
    if (H > 46) {
        y = row.sameDayAsAbove ? H - 23 : H - 46;
    } else {
        g.containerHidden = row.noteShown;
    }
    double x0 = 0;
    // Both centre the column but round differently: at W = 743 the gutter formula gives floor(1.5)
    // = 1, the other round(1.5) = 2.
    if (g.wide)
        x0 = g.gutter ? std::floor((W + 8 - kColumn) * 0.5 - 4) : std::round((W - kColumn) * 0.5);
    g.container = QPointF(x0, y);

    // The four variants (gutter narrow, gutter wide, full narrow, full wide). A narrow cell
    // counts from its right edge W (R = W), a wide one from the fixed arrangement (R = 0).
    struct Variant
    {
        double date, start, dash, end, duration, indicator, pathX, pathShrink, setPathShrink;
    };
    static constexpr Variant kVariants[4] = {
        {-79, -70, -70, -65, -64, 3, 22, 30, 26},
        {662, 671, 671, 676, 677, 11, 30, 38, 34},
        {-84, -75, -75, -70, -71, 3, 22, 29, 23},
        {656, 665, 665, 670, 671, 3, 22, 29, 23},
    };
    const Variant& v = kVariants[(g.gutter ? 0 : 2) + (g.wide ? 1 : 0)];
    const double R = g.wide ? 0 : W;
    g.duration = QPointF(R + v.duration, 2);
    g.indicator = QPointF(v.indicator, 2);

    if (row.timing) {
        const double en = pickers.end;
        const double st = pickers.start;
        const double dp = pickers.date;
        // With widths 100, 40 and 40 in the full wide variant the date starts at 656 - 180 = 476,
        // the start picker spans 585 to 625, the dash 625 to 630 and the end picker 630 to 670.
        const double dateX = R + v.date - dp - st - en;
        g.datePicker = QRectF(dateX, 1, dp, kPickerHeight);
        g.startPicker = QRectF(R + v.start - st - en, 1, st, kPickerHeight);
        g.dash = QRectF(R + v.dash - en, 1, kDashWidth, kPickerHeight);
        g.endPicker = QRectF(R + v.end - en, 1, en, kPickerHeight);
        g.path = QRectF(v.pathX, 1, dateX - v.pathShrink, 20);
    } else {
        g.path = QRectF(v.pathX, 1, g.duration.x() - v.setPathShrink, 20);
    }

    if (g.gutter)
        g.note = g.wide ? QRectF(x0 + 10, -3, 733, row.noteHeight) : QRectF(2, -3, W - 2, row.noteHeight);
    else
        g.note = g.wide ? QRectF(x0 + 2, -3, 735, row.noteHeight) : QRectF(2, -3, W - 7, row.noteHeight);
    return g;
}

QRectF TimingRowLayout::toTopDown(const QRectF& bottomUp, double parentHeight)
{
    // A 20-high control at y = 1 in a 23-high strip lands at 23 - 1 - 20 = 2.
    return QRectF(bottomUp.x(), parentHeight - bottomUp.y() - bottomUp.height(), bottomUp.width(), bottomUp.height());
}
