/*
 * Keeps a sorted list of selected rows together with an anchor, where a range begins, and a lead,
 * the row last reached. Clicks, keys, program selections and row shifts each build a new list and
 * hand it to replace(), which stores it and tells whether it differs. Each caller must pass the
 * list sorted and without duplicates, because contains() searches it by halves.
 */
#include "controls/table/RowSelection.h"

#include <algorithm>

namespace {

QList<int> sortedUnique(QList<int> rows)
{
    rows.removeIf([](int row) { return row < 0; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

void RowSelection::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Single && m_rows.size() > 1)
        replace({m_rows.first()});
}

bool RowSelection::contains(int row) const
{
    return std::binary_search(m_rows.begin(), m_rows.end(), row);
}

bool RowSelection::select(const QList<int>& rows, bool extend)
{
    QList<int> wanted = sortedUnique(rows);
    if (m_mode == Mode::Single) {
        // Adding nothing keeps the current row; without extend an empty list clears it.
        if (extend && wanted.isEmpty())
            return false;
        // The caller's order counts here, not the sorted one: {5, 2} selects 5, while {-1, 4, 2}
        // falls back to the smallest valid row, 2.
        if (!wanted.isEmpty())
            wanted = {rows.first() >= 0 ? rows.first() : wanted.first()};
    } else if (extend) {
        wanted = sortedUnique(m_rows + wanted);
    }
    const bool changed = replace(wanted);
    const int given = rows.isEmpty() ? -1 : rows.first();
    // Set after replace(), which may have reset both; a first given row that was not selected
    // gives way to the first selected one.
    m_anchor = m_lead = contains(given) ? given : first();
    return changed;
}

bool RowSelection::click(int row, Qt::KeyboardModifiers modifiers, const CanSelect& canSelect)
{
    if (row < 0)
        return false;
    const bool allowed = !canSelect || canSelect(row);
    // Tested before Ctrl, so both keys together select a range. The anchor stays put, so a range
    // can shrink: from anchor 3, Shift-clicks on 6 and then 4 give 3 to 6, then 3 to 4.
    if (m_mode == Mode::Extended && (modifiers & Qt::ShiftModifier) && m_anchor >= 0) {
        m_lead = row;
        return replace(rangeBetween(m_anchor, row, canSelect));
    }
    if (m_mode == Mode::Extended && (modifiers & Qt::ControlModifier)) {
        QList<int> rows = m_rows;
        // Removal does not ask the veto, so a refused row the program selected can still be taken
        // out.
        if (contains(row))
            rows.removeOne(row);
        else if (allowed)
            rows.append(row);
        else
            return false;
        // Must come before replace(), which sets both back to -1 when the last selected row was
        // removed.
        m_anchor = m_lead = row;
        return replace(sortedUnique(rows));
    }
    if (!allowed)
        return false;
    m_anchor = m_lead = row;
    return replace({row});
}

bool RowSelection::step(int delta, bool extend, int rowCount, const CanSelect& canSelect)
{
    if (delta == 0 || rowCount <= 0)
        return false;
    // Without a usable lead the walk starts just outside the table: Down from -1 tries row 0
    // first, Up from rowCount tries the last row.
    const int from = m_lead >= 0 && m_lead < rowCount ? m_lead : (delta > 0 ? -1 : rowCount);
    const int next = nextSelectable(from, delta, rowCount, canSelect);
    // At the end of the table, or with only refused rows ahead, the selection stays.
    if (next < 0)
        return false;
    m_lead = next;
    if (m_mode == Mode::Extended && extend && m_anchor >= 0)
        return replace(rangeBetween(m_anchor, next, canSelect));
    m_anchor = next;
    return replace({next});
}

bool RowSelection::selectAll(int rowCount, const CanSelect& canSelect)
{
    if (m_mode != Mode::Extended || rowCount <= 0)
        return false;
    const bool changed = replace(rangeBetween(0, rowCount - 1, canSelect));
    m_anchor = m_rows.isEmpty() ? -1 : m_rows.first();
    m_lead = m_rows.isEmpty() ? -1 : m_rows.last();
    return changed;
}

bool RowSelection::rowsInserted(int row, int count)
{
    if (count <= 0)
        return false;
    QList<int> rows = m_rows;
    // A row at the insertion point moves down too: {2, 5} with 2 rows inserted at 3 becomes {2,
    // 7}.
    for (int& r : rows)
        if (r >= row)
            r += count;
    auto shift = [&](int r) { return r >= row ? r + count : r; };
    m_anchor = m_anchor < 0 ? -1 : shift(m_anchor);
    m_lead = m_lead < 0 ? -1 : shift(m_lead);
    return replace(rows);
}

bool RowSelection::rowsRemoved(int row, int count)
{
    if (count <= 0)
        return false;
    // Removing 2 rows at 3 turns {1, 4, 8} into {1, 6}: 4 is gone and 8 moves up. The order
    // survives, so no sorting is needed.
    QList<int> rows;
    for (int r : m_rows) {
        if (r < row)
            rows.append(r);
        else if (r >= row + count)
            rows.append(r - count);
    }
    // A removed anchor or lead becomes -1 even if other rows stay selected.
    auto shift = [&](int r) { return r < row ? r : (r >= row + count ? r - count : -1); };
    m_anchor = m_anchor < 0 ? -1 : shift(m_anchor);
    m_lead = m_lead < 0 ? -1 : shift(m_lead);
    return replace(rows);
}

bool RowSelection::clampTo(int rowCount)
{
    QList<int> rows = m_rows;
    rows.removeIf([rowCount](int r) { return r >= rowCount; });
    if (m_anchor >= rowCount)
        m_anchor = -1;
    if (m_lead >= rowCount)
        m_lead = -1;
    return replace(rows);
}

bool RowSelection::replace(QList<int> rows)
{
    // Not QList's ==: for two empty lists, one holding storage and one not, it hands a null
    // buffer to memcmp, which the sanitizers stop on.
    if (std::ranges::equal(rows, m_rows))
        return false;
    m_rows = std::move(rows);
    // An emptied selection leaves no anchor for a later Shift-click to extend from.
    if (m_rows.isEmpty())
        m_anchor = m_lead = -1;
    return true;
}

int RowSelection::nextSelectable(int from, int delta, int rowCount, const CanSelect& canSelect) const
{
    for (int row = from + delta; row >= 0 && row < rowCount; row += delta)
        if (!canSelect || canSelect(row))
            return row;
    return -1;
}

// Runs upward whichever end is given first, so the result is already sorted.
QList<int> RowSelection::rangeBetween(int a, int b, const CanSelect& canSelect) const
{
    QList<int> rows;
    for (int row = std::min(a, b); row <= std::max(a, b); ++row)
        if (!canSelect || canSelect(row))
            rows.append(row);
    return rows;
}
