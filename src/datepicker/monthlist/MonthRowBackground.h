// The background of one month row of the date picker's list, as a drawing recipe in the
// row's own coordinates (y downward, one unit a point): the light grid between the day
// tiles, the outline of the data span, the side strip's month shades, the month-end line and
// the dashed year mark, in that order.
//
// The grid: a week row is 26 high (its bottom pixel row carries the horizontal line), a day
// column 30 wide from x = 60 (its left pixel column carries the vertical line); the side
// strip spans x 30 to 60, the label column x 0 to 30. A row at most 50 high is the list's
// extra last row, showing one week row.
//
// The outline: the whole list is one grid of week rows with eight cells each (the side strip
// and seven days), each in the data span, out of it, or without state (above the list's
// first week row, left of the strip, right of the last column). Wherever an in cell meets
// an out cell, a dark 1-point line lies on their grid line with a 5-point shadow band on the
// out side, and where exactly one of four cells around a crossing is in and the cell
// diagonally opposite is out, a 3 × 3 corner piece of the band lies in that opposite cell
// (against the bottom margin, below the side strip, a slightly larger one).
// A row knows the cells of the week rows above and below it from its settings only.
#pragma once

#include "datepicker/monthlist/MonthRowSettings.h"

#include "controls/drawing/RecipeList.h"

#include <array>
#include <vector>

class MonthRowBackground
{
public:
    enum class Cell : quint8 { None, In, Out };
    // Week rows from the one above the row (index 0) through the row's own to the one below
    // it (last); columns 0 = the side strip, 1 to 7 = the days.
    using CellRow = std::array<Cell, 8>;

    static constexpr int kTileWidth = 30;
    static constexpr int kTileHeight = 26;
    static constexpr int kGridLeft = 60;
    static constexpr int kStripLeft = 30;

    // The row's week rows: 1 in the short row, 4 when the distribution's units digit is at
    // most 4, else 5.
    static int weekRowsOf(const MonthRowSettings& settings, double rowHeight);
    // Whether the week row below the row is the list's bottom margin (out across).
    static bool bordersBottomMargin(const MonthRowSettings& settings, double rowHeight);
    // The cells of the week rows from the one above to the one below (weekRowsOf + 2 rows).
    static std::vector<CellRow> cells(const MonthRowSettings& settings, double rowHeight);

    // The outline alone (lines, bands and corner pieces).
    static RecipeList outline(const MonthRowSettings& settings, double rowWidth, double rowHeight);
    // The whole background (grid, outline, side strip, month end, year mark), clipped to the row.
    static RecipeList recipe(const MonthRowSettings& settings, double rowWidth, double rowHeight);

private:
    static void addGrid(RecipeList& list, const MonthRowSettings& settings, double rowWidth, double rowHeight);
    static void addSideStrip(RecipeList& list, const MonthRowSettings& settings, double rowHeight);
    static void addMonthEnd(RecipeList& list, const MonthRowSettings& settings, double rowHeight);
    static void addYearMark(RecipeList& list, const MonthRowSettings& settings, double rowHeight);
};
