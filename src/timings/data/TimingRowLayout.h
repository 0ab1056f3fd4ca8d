// Where the controls of a timings table row go, for a cell W wide and H high in a scroll
// view S wide. The row's content fits a column of at most 740 points: a narrower cell
// anchors the controls to its right edge, a wider one centres a 740-point arrangement
// (origin X0). When the scroll view is more than 6 points wider than the cell, a scroller
// takes room beside the rows (the gutter layout); otherwise the full-width layout applies.
//
// Coordinates are the row's own, with y growing upwards from the bottom edge: the strip of
// controls (the container, kContainerHeight high) stands at (X0, Y), the controls at their
// places inside it, the note view at the cell's bottom. A row taller than 46 points keeps
// 23 points above the strip for the day heading when it opens a day; a short row (46 or
// less) hides the strip when a note is shown in it. toTopDown turns a rectangle into the
// widgets' top-down coordinates.
//
// TimingRowPickerWidths and TimingRowGeometry are plain data of this class and stay with
// it. Pure; any thread.
#pragma once

#include <QPointF>
#include <QRectF>

struct TimingRowPickerWidths
{
    double date = 0;
    double start = 0;
    double end = 0;
};

struct TimingRowGeometry
{
    bool gutter = false;
    bool wide = false;
    bool containerHidden = false;
    // The strip's origin in the cell (x is X0 for a wide cell, else 0).
    QPointF container;
    // Inside the strip. A timing set's row leaves the pickers and the dash unplaced (null).
    QRectF datePicker;
    QRectF startPicker;
    QRectF dash;
    QRectF endPicker;
    QPointF duration;
    QPointF indicator;
    QRectF path;
    // In the cell.
    QRectF note;
};

class TimingRowLayout
{
public:
    TimingRowLayout() = delete;

    static constexpr double kColumn = 740.0;
    static constexpr double kContainerHeight = 23.0;
    static constexpr double kPickerHeight = 20.0;
    static constexpr double kDashWidth = 5.0;

    struct Row
    {
        bool timing = true;          // a timing's row (else a timing set's)
        bool sameDayAsAbove = false; // not row 0 and the same day as the row above
        bool noteShown = false;      // notes show and the row's item has a note
        double noteHeight = 0;       // the note view's present height
    };

    static TimingRowGeometry timingRowLayout(double W, double S, const TimingRowPickerWidths& pickers, double H,
                                             const Row& row);

    // A rectangle given with y upwards from the bottom of a parent `parentHeight` high,
    // in top-down coordinates.
    static QRectF toTopDown(const QRectF& bottomUp, double parentHeight);
};
