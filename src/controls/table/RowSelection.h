// The selected rows of a table and what clicks and arrow keys do to them.
//
// Single mode: at most one row is selected; a click selects the clicked row alone, Up and
// Down move to the previous or next row. Extended mode (the timings table): a click selects
// the row alone, Shift-click selects the range from the anchor (the row of the last plain
// or Ctrl click) to the clicked row, Ctrl-click adds or removes the row, Shift with Up and
// Down extends the range from the anchor.
//
// What the user does passes the list's veto (`canSelect`): a refused row is never added,
// arrow keys step over refused rows, and a click on a refused row changes nothing. What the
// program selects (select) is taken as given. Rows are kept sorted and unique.
//
// A plain value; no widgets.
#pragma once

#include <QList>
#include <Qt>

#include <functional>

class RowSelection
{
public:
    enum class Mode { Single, Extended };
    using CanSelect = std::function<bool(int row)>;

    Mode mode() const { return m_mode; }
    // Leaving extended mode keeps only the first selected row.
    void setMode(Mode mode);

    const QList<int>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The first selected row, or -1.
    int first() const { return m_rows.isEmpty() ? -1 : m_rows.first(); }
    bool contains(int row) const;
    // The row the last click or arrow key reached (-1 when none): the row to scroll to.
    int lead() const { return m_lead; }

    // Replaces the selection by `rows` (negative rows are dropped), or adds them when
    // `extend`. Single mode keeps one row: the first given. True when the selection changed.
    bool select(const QList<int>& rows, bool extend);
    bool clear() { return select({}, false); }

    // A click on `row` (>= 0) with the modifiers held. True when the selection changed.
    bool click(int row, Qt::KeyboardModifiers modifiers, const CanSelect& canSelect);
    // Up (delta -1) or Down (+1) in a table of `rowCount` rows; `extend` (Shift) extends
    // the range in extended mode. Without a selection Down selects the first selectable
    // row and Up the last. True when the selection changed.
    bool step(int delta, bool extend, int rowCount, const CanSelect& canSelect);
    // Every selectable row (extended mode; single mode selects nothing).
    bool selectAll(int rowCount, const CanSelect& canSelect);

    // Row bookkeeping when rows come and go; rows at or beyond `rowCount` are dropped.
    bool rowsInserted(int row, int count);
    bool rowsRemoved(int row, int count);
    bool clampTo(int rowCount);

private:
    bool replace(QList<int> rows);
    int nextSelectable(int from, int delta, int rowCount, const CanSelect& canSelect) const;
    QList<int> rangeBetween(int a, int b, const CanSelect& canSelect) const;

    Mode m_mode = Mode::Single;
    QList<int> m_rows;
    int m_anchor = -1;
    int m_lead = -1;
};
