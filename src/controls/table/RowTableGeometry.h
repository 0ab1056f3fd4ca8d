// The vertical geometry of a table of rows of different heights: the heights the table's
// delegate gives, kept as prefix sums (the rows' tops; a row's height is the difference of
// two), so that the top of a row, the row at a y and the rows of a visible band are found
// without walking the rows. A height change moves every row below it. Coordinates are the table's content coordinates: y = 0 is the top of row
// 0 and y grows downwards.
//
// It also decides where a drag would drop (dropProposalAt): the top quarter of a row
// proposes "above" that row, the bottom quarter "above" the next row and the middle half
// "on" the row; a row widened to open a drop gap keeps that gap at its top, and the gap
// counts as "above" the row. Below the last row the proposal is "above" the row count.
//
// A plain value; no widgets.
//
// DropProposal, the geometry's answer for a drop, is plain data and stays with it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

enum class DropPosition { On, Above };

struct DropProposal
{
    int row = -1;
    DropPosition position = DropPosition::Above;
    bool operator==(const DropProposal&) const = default;
};

class RowTableGeometry
{
public:
    // Heights below 0 count as 0. The heights are taken, not copied, and turned into the tops
    // where they lie (300,000 rows are 1.2 MB, and fresh memory is slow to touch): a vector
    // with room for one more element needs no other.
    void reset(std::vector<int> heights);
    // Changes the heights of some rows (rows outside the table are skipped); the rows
    // below the first changed row move. False when no height changed.
    bool setHeights(const std::vector<std::pair<int, int>>& rowsAndHeights);
    // New rows at `row` (0 ... rowCount()) with their heights; the rows from `row` on move down.
    void insertRows(int row, const std::vector<int>& heights);
    // Removes `count` rows from `row` on (clipped to the table).
    void removeRows(int row, int count);

    int rowCount() const { return int(m_tops.size()) - 1; }
    // 0 for a row outside the table.
    int heightOfRow(int row) const;
    // The top of `row`; for row == rowCount() the total height. 0 for other rows.
    int topOfRow(int row) const;
    int totalHeight() const { return m_tops.empty() ? 0 : m_tops.back(); }

    // The row that covers y, or -1 (above row 0, below the last row, or a table without rows).
    int rowAtY(int y) const;
    // The first and last rows that meet the band [top, bottom) (both included); {-1, -1}
    // when none does.
    std::pair<int, int> rowsInBand(int top, int bottom) const;

    // Where a drop at y would go. `dropGapOfRow` gives the height of the drop gap at the
    // top of a row (0 for an ordinary row). In a table without rows: above row 0.
    DropProposal dropProposalAt(int y, const std::function<int(int)>& dropGapOfRow) const;

private:
    // m_tops[i] is the top of row i; m_tops[rowCount()] the total height.
    std::vector<int> m_tops{0};
};
