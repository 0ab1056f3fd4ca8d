// The numbers of the additional-timers panel: the small panel under the status item that
// lists every running timing but the first (the item shows that one), one row each: a
// green clock in a cell at the left, the task name and the time, as the item shows them.
//
// Rows are 16 points high, 17 apart; row i stands 10 + 17·i points above the view's
// bottom, so the records (from the last timing to the second) stack upward and the panel
// reads from the top down in the status item's order. The panel is (n − 1)·17 + 10 high
// for n timings, as wide as the widest row + 19.
//
// Placement works in the screen coordinates the panel's rules are written in (y upward, so
// a frame's origin is its bottom-left corner); placement() takes and returns Qt's global
// coordinates (y downward, origin at the top left) and turns them over (y → −y) once,
// inside. No widget here.
//
// The structs here are these functions' plain inputs and results and stay with them.
#pragma once

#include "model/queries/HVModes.h"
#include "util/text/TextAttributes.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class HVCDTiming;

namespace AdditionalTimersLayout {

constexpr double kRowHeight = 16;
constexpr double kRowPitch = 17;
constexpr double kBottom = 10;
// The icon cell: 10 < x <= 29.
constexpr double kIconLeft = 10;
constexpr double kIconRight = 29;
constexpr double kMaximumNameWidth = 180;

// One running timing as the rows need it.
struct Entry
{
    QString uuid;      // empty: the timing gets no row (its width still counts)
    QString taskName;
    double seconds = 0;  // the time shown for it (see secondsFor)
};

// One row: the record the drawing and the clicks read.
struct Row
{
    QString uuid;
    QString taskName;  // cut to 180 points when names are shown
    QString time;      // "" when times are hidden
    double width = 0;
    double origin = 0;  // the time stands 7 points right of it
    bool operator==(const Row&) const = default;
};

struct Sizes
{
    QList<Row> rows;      // from the last timing to the second
    double contentWidth;  // the widest row + 1 (1 without rows)
};

// The rows for `entries` in the status item's order (the first is left out), by the time
// the status item shows (times show for the running timing and the shown task's totals)
// and whether names show; widths measured in `nameAttributes` and `timeAttributes` through
// the shared TextMeasurer.
Sizes calculateSizes(const QList<Entry>& entries, HVStatusIconDuration statusIconDuration, bool showTaskName,
                     const TextAttributes& nameAttributes, const TextAttributes& timeAttributes);

// The time of a row by the time the status item shows: the timing's own elapsed time for
// RunningTiming (0 for a start in the future), its task's time today, this week, this month,
// this year, all time for the Task… codes (running timings counted in), any other code 0.
double secondsFor(const HVCDTiming& timing, HVStatusIconDuration statusIconDuration);

// The panel's height for `timingCount` running timings (the first included).
double panelHeight(int timingCount);

// Row i's rectangle in the view's coordinates (top-left origin), the view `viewHeight`
// high, the row `width` wide.
QRectF rowRect(int row, double width, double viewHeight);

// The row whose clock cell holds `point` (view coordinates, top-left origin), or none: a
// click beside the cell, between rows, below the first or above the last counts for none.
std::optional<int> rowAtPoint(QPointF point, double viewHeight, int rowCount);

struct PlacementInput
{
    QRectF itemFrame;  // the status item's window (Qt global coordinates)
    // The frame of the first screen that holds the pointer; std::nullopt when none does.
    std::optional<QRectF> screenUnderMouse;
    QRectF panelScreen;  // the panel's own screen, used without a screen under the pointer
    bool simpleDesign = false;
};

// The frame of the panel, `width` × `height` (content width + 18 and panelHeight for the
// resize; the current size for a mere reposition), under the status item: its left edge 7
// points left of the item's (6 in the simple design), moved left by as much as the content
// would overflow the screen's right edge; its top 3 points above the item's bottom (1 below
// it in the simple design). A status item above the screen's top counts as at that top.
// `contentWidth` is the width the overflow is reckoned with.
QRectF placement(const PlacementInput& input, double contentWidth, double width, double height);

} // namespace AdditionalTimersLayout
