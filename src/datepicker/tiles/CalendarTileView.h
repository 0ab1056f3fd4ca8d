// One day tile of the month list, 30 × 26 points: the state of the tile and its drawing.
// It is not a widget: the month view (CalendarMonthView) places and paints its tiles and
// hit-tests them by geometry. A tile draws, in its own coordinates (y downward):
//   - the shade of a day inside the data span (tier 1 in odd months, tier 3 in even ones),
//     leaving the tile's left and bottom pixel lines unpainted, tinted toward the drop
//     colour while a task is dragged over it;
//   - up to seven task colour dots along its bottom;
//   - the piece of the selected range's band across its top: a fully rounded band, a
//     rounded left or right end, or the straight middle (none while all is selected, and
//     none on days outside the data span);
//   - the day's number (none when hidden), dark inside the data span, light outside.
// The band state is cached (the two comparisons, whether a middle piece is drawn, whether
// the next range change must redraw), so that after a range change only the tiles whose
// band changes are redrawn: middle pieces when they enter or leave the range, end pieces
// always. Main thread only.
#pragma once

#include "datepicker/calendar/CalendarDate.h"
#include "datepicker/state/DatePickerSnapshot.h"

#include "controls/drawing/RecipeList.h"

#include <QPoint>
#include <QSize>

class CalendarTileView
{
public:
    static constexpr int kWidth = 30;
    static constexpr int kHeight = 26;
    // startDateComparison's "not computed".
    static constexpr int kNotComputed = 11;

    enum class BandPiece { None, Rounded, RoundedLeft, RoundedRight, Middle };

    explicit CalendarTileView(QPoint origin = QPoint());

    // Back to the frame it was made with and no day.
    void resetState();

    QPoint origin() const { return m_origin; }
    QRect frame() const { return QRect(m_origin, QSize(kWidth, kHeight)); }
    const CalendarDate& date() const { return m_date; }
    bool hasDate() const { return m_hasDate; }
    void setDate(const CalendarDate& date);

    bool background = false;
    bool hideDayNumber = false;
    bool earliestBackgroundEdge = false;
    bool latestBackgroundEdge = false;
    bool dropTarget = false;
    int startDateComparison = kNotComputed;
    int endDateComparison = 0;
    bool selectionOverlayIsDrawn = false;
    bool needsRedraw = true;

    // After a range change to [rangeStart, rangeEnd] (day numbers): stores the comparisons
    // and says whether the tile must be redrawn.
    bool updateSelectionOverlayIfNeeded(HVDate rangeStart, HVDate rangeEnd);

    // The x of dot `index` of `count` dots (at most 7 are drawn).
    static double dotX(int count, int index);
    // The band piece of a day inside the data span compared with the range's start (s) and
    // end (e), by the edges of the data span.
    static BandPiece bandPiece(int s, int e, bool earliestEdge, bool latestEdge);

    // The drawing of the tile in its own coordinates, with its entries from `snapshot`
    // (nothing at all when the day's month lies outside the snapshot's table). Updates the
    // band cache as a drawing does.
    RecipeList recipe(const DatePickerSnapshot* snapshot, bool allSelected, HVDate rangeStart, HVDate rangeEnd);

private:
    QPoint m_origin;
    CalendarDate m_date;
    bool m_hasDate = false;
};
