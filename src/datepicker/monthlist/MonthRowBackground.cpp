/*
 * Turns a row's settings and height into paint steps in two stages. cells() first classifies the
 * week rows, including one neighbour above and one below, and outline() then looks at nothing but
 * differences between adjacent cells, so a change to the data span belongs in cells(). recipe()
 * joins the outline with the grid, the side strip, the month end and the year mark. Its order is
 * the paint order, and several pieces reach past the row on purpose and rely on its clip.
 */
#include "datepicker/monthlist/MonthRowBackground.h"

#include "util/colours/HVColorManager.h"

#include <cmath>

#include <QPainterPath>

namespace {

using Cell = MonthRowBackground::Cell;
using CellRow = MonthRowBackground::CellRow;

constexpr int kW = MonthRowBackground::kTileWidth;
constexpr int kH = MonthRowBackground::kTileHeight;
constexpr int kGridLeft = MonthRowBackground::kGridLeft;
constexpr int kStripLeft = MonthRowBackground::kStripLeft;
constexpr int kBand = 5;
constexpr int kCorner = 3;

bool isShortRow(double rowHeight) { return rowHeight <= 50; }
int unitsOf(const MonthRowSettings& s) { return s.darkLightDistribution % 10; }
bool isOdd(quint32 month) { return month % 2 == 1; }
RecipePaint shadeOf(quint32 month) { return isOdd(month) ? RecipePaint::Tier1Block : RecipePaint::Tier3Block; }
// January gets 12, so its odd shade still meets an even one across the turn of the year.
quint32 previousMonth(quint32 month) { return month <= 1 ? 12 : month - 1; }

// The day cells of a week row (columns 1 to 7) out before column `from` and after `to`.
void limit(CellRow& row, int from, int to)
{
    for (int c = 0; c < 7; ++c)
        if (c < from || c > to)
            row[size_t(c + 1)] = Cell::Out;
}

CellRow filled(Cell strip, Cell days)
{
    CellRow row;
    row.fill(days);
    row[0] = strip;
    return row;
}

// x of the grid line left of cell column `col` (0 the strip, 1..7 the days).
int leftLineOf(int col) { return col == 0 ? kStripLeft : kGridLeft + kW * (col - 1); }

} // namespace

// A last tile in this row is not enough for a month row: the month must also end its week.
// Otherwise cells() takes only the days below out and leaves the strip there in.
bool MonthRowBackground::bordersBottomMargin(const MonthRowSettings& s, double rowHeight)
{
    return isShortRow(rowHeight) || (s.lastTileNumberStillIn >= 0 && s.endsWithinCalendarMonthView);
}

int MonthRowBackground::weekRowsOf(const MonthRowSettings& settings, double rowHeight)
{
    if (isShortRow(rowHeight))
        return 1;
    return unitsOf(settings) <= 4 ? 4 : 5;
}

std::vector<CellRow> MonthRowBackground::cells(const MonthRowSettings& s, double rowHeight)
{
    const bool shortRow = isShortRow(rowHeight);
    const int n = weekRowsOf(s, rowHeight);
    // Everything starts as in and the steps below only take cells away. Index 0 is the neighbour
    // above, so the row's own week row k sits at k + 1.
    std::vector<CellRow> rows(size_t(n + 2), filled(Cell::In, Cell::In));

    // Own tiles.
    for (int k = 0; k < n; ++k) {
        // With the first tile in at 9, week row k = 1 covers tiles 7 to 13: tiles 7 and 8 go out
        // and the span starts in column 3.
        CellRow& row = rows[size_t(k + 1)];
        const int first = k * 7;
        const int last = first + 6;
        for (int t = first; t <= last; ++t) {
            bool out = false;
            if (s.firstTileNumberStillIn >= 0 && t < s.firstTileNumberStillIn)
                out = true;
            if (s.lastTileNumberStillIn >= 0 && t > s.lastTileNumberStillIn)
                out = true;
            if (s.firstRow && s.firstTileNumberStillInIsInNextRowAtTileNumber >= 0)
                out = true;
            if (shortRow && s.lastTileNumberStillIn < 0)
                out = true;
            row[size_t(t - first + 1)] = out ? Cell::Out : Cell::In;
        }
    }
    // The list's very first week row shows a month before the data when the first row has
    // leading days.
    if (s.firstRow && unitsOf(s) != 3)
        rows[1][0] = Cell::Out;

    // The week row above.
    CellRow& above = rows.front();
    // None never forms an edge, so nothing is outlined along the top of the list.
    if (s.firstRow) {
        above.fill(Cell::None);
    } else if (s.firstTileNumberStillIn >= 0) {
        limit(above, 7, -1);
    } else {
        // The remainder by 7 keeps the weekday column and drops the week row. A first tile 30 and
        // a last tile 33 in the previous row give 2 and 5, and the two calls together leave just
        // those four days in.
        if (s.firstTileNumberStillInIsInPreviousRowAtTileNumber >= 0)
            limit(above, s.firstTileNumberStillInIsInPreviousRowAtTileNumber % 7, 6);
        if (s.lastTileNumberStillInIsInPreviousRowAtTileNumber >= 0)
            limit(above, 0, s.lastTileNumberStillInIsInPreviousRowAtTileNumber % 7);
        if (shortRow && s.lastTileNumberStillIn < 0 && s.lastTileNumberStillInIsInPreviousRowAtTileNumber < 0)
            limit(above, 7, -1);
    }

    // The week row below.
    CellRow& below = rows.back();
    // The first matching case wins. The margin has to come first because it takes out the strip as
    // well, while the cases after it change only the days.
    if (bordersBottomMargin(s, rowHeight)) {
        below = filled(Cell::Out, Cell::Out); // the list's bottom margin
    } else if (s.firstRow && s.firstTileNumberStillInIsInNextRowAtTileNumber >= 0) {
        limit(below, s.firstTileNumberStillInIsInNextRowAtTileNumber % 7, 6);
    } else if (s.lastTileNumberStillIn >= 0) {
        limit(below, 7, -1);
    } else if (s.lastTileNumberStillInIsInNextRowAtTileNumber >= 0) {
        limit(below, 0, s.lastTileNumberStillInIsInNextRowAtTileNumber % 7);
    }
    return rows;
}

RecipeList MonthRowBackground::outline(const MonthRowSettings& s, double /*rowWidth*/, double rowHeight)
{
    const std::vector<CellRow> rows = cells(s, rowHeight);
    const int n = int(rows.size()) - 2;
    const bool marginBelow = bordersBottomMargin(s, rowHeight);
    RecipeList list;
    const auto line = [&](double x, double y, double w, double h) {
        list.fill(RecipePaint::SeparatorDark, QRectF(x, y, w, h));
    };
    const auto band = [&](double x, double y, double w, double h, int angle) {
        list.add(DrawingPrimitive::gradient(RecipePaint::Bevel, QRectF(x, y, w, h), angle));
    };
    // Takes k from -1 (the row above) to n (the row below). Anything beyond gives None, so callers
    // need no bounds checks of their own.
    const auto state = [&](int k, int col) -> Cell {
        if (k < -1 || k > n || col < 0 || col > 7)
            return Cell::None;
        return rows[size_t(k + 1)][size_t(col)];
    };
    const auto edge = [](Cell a, Cell b) {
        return (a == Cell::In && b == Cell::Out) || (a == Cell::Out && b == Cell::In);
    };

    // Horizontal edges: between week rows k and k + 1 (k from -1, the row above, to n - 1).
    for (int k = -1; k < n; ++k) {
        // For k = -1 this is y = -1, just outside the row. The line on a boundary is thus painted
        // by the upper row at its last pixel row, while the lower row contributes the band if its
        // own cell is the out one.
        const int y = kH * k + kH - 1;
        for (int col = 0; col <= 7; ++col) {
            const Cell up = state(k, col);
            const Cell down = state(k + 1, col);
            if (!edge(up, down))
                continue;
            const int x = leftLineOf(col);
            // One point wider than a column, so that the line also covers the pixel of the next
            // grid line and joins the vertical edge there.
            line(x, y, kW + 1, 1);
            if (up == Cell::Out)
                band(x, y - kBand, kW + 1, kBand, -90);
            else
                band(x, y + 1, kW + 1, kBand, 90);
        }
    }
    // Vertical edges: left of day column col (1..7), in week rows 0..n-1 (and the bottom
    // margin, which is one row of out cells: no vertical edges there).
    for (int k = 0; k < n; ++k) {
        // Starts on the boundary line above the week row and runs 27 points down to the row's own
        // bottom line, which closes the corners with the horizontal edges.
        const int y = kH * k - 1;
        for (int col = 1; col <= 7; ++col) {
            const Cell left = state(k, col - 1);
            const Cell right = state(k, col);
            if (!edge(left, right))
                continue;
            const int x = leftLineOf(col);
            line(x, y, 1, kH + 1);
            if (left == Cell::Out)
                band(x - kBand, y, kBand, kH + 1, 180);
            else
                band(x + 1, y, kBand, kH + 1, 0);
        }
    }
    // Corner pieces at the crossings (week boundary above week row k, line left of col).
    for (int k = 0; k <= n; ++k) {
        // Both k = 0 and k = n are visited, so the crossings on the row's top and bottom
        // boundaries use the neighbouring rows' cells.
        const int y = kH * k - 1;
        for (int col = 1; col <= 7; ++col) {
            const int x = leftLineOf(col);
            const Cell ul = state(k - 1, col - 1), ur = state(k - 1, col);
            const Cell ll = state(k, col - 1), lr = state(k, col);
            const int ins = (ul == Cell::In) + (ur == Cell::In) + (ll == Cell::In) + (lr == Cell::In);
            if (ins != 1)
                continue;
            // The bands beside a lone in cell leave the square diagonally opposite uncovered, and
            // the piece fills it. For a span starting at tile 9 the crossing is x = 120, y = 25,
            // and the piece covers 117 to 119 by 22 to 24. The larger margin piece is tested
            // before the general lower right case, since both conditions hold there.
            if (lr == Cell::In && ul == Cell::Out)
                band(x - kCorner, y - kCorner, kCorner, kCorner, -135);
            else if (ll == Cell::In && ur == Cell::Out)
                band(x + 1, y - kCorner, kCorner, kCorner, -45);
            else if (ur == Cell::In && ll == Cell::Out)
                band(x - kCorner, y + 1, kCorner, kCorner, 135);
            else if (ul == Cell::In && lr == Cell::Out && k == n && col == 1 && marginBelow)
                // The side strip's lower right corner against the bottom margin: a slightly
                // larger piece, 4 × 4 in the short row, 4 wide and 3 high below a month.
                band(x + 1, y + 1, kCorner + 1, isShortRow(rowHeight) ? kCorner + 1 : kCorner, 45);
            else if (ul == Cell::In && lr == Cell::Out)
                band(x + 1, y + 1, kCorner, kCorner, 45);
        }
    }
    return list;
}

void MonthRowBackground::addGrid(RecipeList& list, const MonthRowSettings& s, double rowWidth, double rowHeight)
{
    const bool shortRow = isShortRow(rowHeight);
    const double g = shortRow ? 26 : (unitsOf(s) <= 4 ? 104 : 130);
    for (int c = 0; c < 7; ++c)
        list.fill(RecipePaint::SeparatorLight, QRectF(kGridLeft + kW * c, 0, 1, g));
    const int lines = shortRow ? 1 : 5;
    // The lines start at 60 yet are rowWidth long, and a month of four week rows also gets a fifth
    // line at y = 129. The clip in recipe() cuts what lies outside the row.
    for (int k = 0; k < lines; ++k)
        list.fill(RecipePaint::SeparatorLight, QRectF(kGridLeft, kH * k + kH - 1, rowWidth, 1));
}

void MonthRowBackground::addSideStrip(RecipeList& list, const MonthRowSettings& s, double rowHeight)
{
    const quint32 month = s.calendarDate.month();
    if (isShortRow(rowHeight)) {
        // A height of 25 leaves the week row's last pixel row to the outline's line, which was
        // painted before the strip. The shade likewise ends at x = 60, short of the first day
        // column's line.
        list.fill(RecipePaint::SeparatorLight, QRectF(30, 0, 1, 25));
        list.fill(shadeOf(previousMonth(month)), QRectF(31, 0, 29, 25));
        return;
    }
    if (unitsOf(s) == 3) {
        list.fill(shadeOf(month), QRectF(31, 0, 29, 104));
        list.fill(RecipePaint::SeparatorLight, QRectF(30, 0, 1, rowHeight));
        return;
    }
    // The month's shade starts below the first week row, which belongs to the previous month. In
    // the list's first row that upper part stays unshaded.
    list.fill(shadeOf(month), QRectF(31, 26, 29, 104));
    if (s.firstRow) {
        list.fill(RecipePaint::SeparatorLight, QRectF(30, 26, 1, rowHeight));
        return;
    }
    list.fill(shadeOf(previousMonth(month)), QRectF(31, 0, 29, 26));
    // Must follow the shade above, which reaches to y = 26 and would cover this line.
    list.fill(RecipePaint::SeparatorLight, QRectF(30, 25, 30, 1));
    list.fill(RecipePaint::SeparatorLight, QRectF(30, 0, 1, rowHeight));
}

void MonthRowBackground::addMonthEnd(RecipeList& list, const MonthRowSettings& s, double rowHeight)
{
    if (!s.endsWithinCalendarMonthView || isShortRow(rowHeight))
        return;
    const double ye = unitsOf(s) <= 4 ? 103 : 129;
    // A height of whole week rows, such as 130, gets a plain light line. Any other height, such as
    // 150, has room below the weeks and gets the dark line with a shadow band.
    if (std::fmod(rowHeight, 26.0) == 0.0) {
        list.fill(RecipePaint::SeparatorLight, QRectF(30, ye, 30, 1));
        return;
    }
    list.fill(RecipePaint::SeparatorDark, QRectF(30, ye, 1, 26));
    list.add(DrawingPrimitive::gradient(RecipePaint::Bevel, QRectF(31, ye + 1, 29, 5), 90));
    list.fill(RecipePaint::SeparatorDark, QRectF(30, ye, 30, 1));
}

void MonthRowBackground::addYearMark(RecipeList& list, const MonthRowSettings& s, double rowHeight)
{
    double y = -1;
    // The half point centres the 1-point stroke on a pixel row. A January that starts on the first
    // weekday draws no mark here, since the December row before it then ends its week and carries
    // the mark on its last pixel row.
    if (s.calendarDate.month() == 1 && unitsOf(s) > 3 && !isShortRow(rowHeight))
        y = 25.5;
    else if (s.calendarDate.month() == 12 && s.endsWithinCalendarMonthView)
        y = rowHeight - 0.5;
    if (y < 0)
        return;
    // Dashes of 3 on, 2 off from x = 1 to 30.
    QPainterPath dashes;
    // Gives six dashes, from 1 to 4 up to 26 to 29.
    for (double x = 1; x < 30; x += 5) {
        dashes.moveTo(x, y);
        dashes.lineTo(std::min(x + 3, 30.0), y);
    }
    list.strokePath(HVColorManager::sharedColorManager().separatorOverOutOfFocusLight(), dashes, 1);
}

RecipeList MonthRowBackground::recipe(const MonthRowSettings& s, double rowWidth, double rowHeight)
{
    RecipeList list;
    // Must be paired with the endClip at the end, and encloses all the pieces that overrun the
    // row.
    list.add(DrawingPrimitive::clip(QRectF(0, 0, rowWidth, rowHeight)));
    addGrid(list, s, rowWidth, rowHeight);
    list.append(outline(s, rowWidth, rowHeight));
    addSideStrip(list, s, rowHeight);
    addMonthEnd(list, s, rowHeight);
    addYearMark(list, s, rowHeight);
    list.add(DrawingPrimitive::endClip());
    return list;
}
