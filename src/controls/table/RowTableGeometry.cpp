#include "controls/table/RowTableGeometry.h"

#include <algorithm>
#include <cstddef>

void RowTableGeometry::reset(std::vector<int> heights)
{
    // In place: the vector grows by the total's element, and each height becomes its row's top.
    heights.push_back(0);
    int top = 0;
    for (int& value : heights) {
        const int height = std::max(value, 0);
        value = top;
        top += height;
    }
    m_tops = std::move(heights);
}

bool RowTableGeometry::setHeights(const std::vector<std::pair<int, int>>& rowsAndHeights)
{
    // By row, the last height given for a row counting; rows outside the table are skipped.
    std::vector<std::pair<int, int>> changes;
    for (const auto& [row, height] : rowsAndHeights)
        if (row >= 0 && row < rowCount())
            changes.emplace_back(row, std::max(height, 0));
    std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, int>> last;
    for (const auto& change : changes) {
        if (!last.empty() && last.back().first == change.first)
            last.back() = change;
        else
            last.push_back(change);
    }
    const auto changed = std::find_if(last.begin(), last.end(),
                                      [this](const auto& change) { return change.second != heightOfRow(change.first); });
    if (changed == last.end())
        return false;
    // From the first changed row down, every top is the one above plus the row's height:
    // the new one where given, else the old one (read before its top moves).
    auto next = changed;
    int oldTop = m_tops[size_t(changed->first)];
    for (size_t row = size_t(changed->first); row + 1 < m_tops.size(); ++row) {
        const int oldBelow = m_tops[row + 1];
        int height = oldBelow - oldTop;
        if (next != last.end() && size_t(next->first) == row)
            height = (next++)->second;
        m_tops[row + 1] = m_tops[row] + height;
        oldTop = oldBelow;
    }
    return true;
}

void RowTableGeometry::insertRows(int row, const std::vector<int>& heights)
{
    row = std::clamp(row, 0, rowCount());
    // The new rows' tops follow the top of `row`; every old top below moves down by their sum.
    const size_t at = size_t(row) + 1;
    m_tops.insert(m_tops.begin() + std::ptrdiff_t(at), heights.size(), 0);
    int top = m_tops[size_t(row)];
    for (size_t i = 0; i < heights.size(); ++i) {
        top += std::max(heights[i], 0);
        m_tops[at + i] = top;
    }
    const int added = top - m_tops[size_t(row)];
    for (size_t i = at + heights.size(); i < m_tops.size(); ++i)
        m_tops[i] += added;
}

void RowTableGeometry::removeRows(int row, int count)
{
    if (row < 0 || row >= rowCount() || count <= 0)
        return;
    const int end = std::min(rowCount(), row + count);
    const int removed = m_tops[size_t(end)] - m_tops[size_t(row)];
    m_tops.erase(m_tops.begin() + row + 1, m_tops.begin() + end + 1);
    for (size_t i = size_t(row) + 1; i < m_tops.size(); ++i)
        m_tops[i] -= removed;
}

int RowTableGeometry::heightOfRow(int row) const
{
    return row >= 0 && row < rowCount() ? m_tops[size_t(row) + 1] - m_tops[size_t(row)] : 0;
}

int RowTableGeometry::topOfRow(int row) const
{
    return row >= 0 && row <= rowCount() ? m_tops[size_t(row)] : 0;
}

int RowTableGeometry::rowAtY(int y) const
{
    if (y < 0 || y >= totalHeight())
        return -1;
    // The last row whose top is at or above y; rows of height 0 are skipped that way.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return int(it - m_tops.begin()) - 1;
}

std::pair<int, int> RowTableGeometry::rowsInBand(int top, int bottom) const
{
    top = std::max(top, 0);
    bottom = std::min(bottom, totalHeight());
    if (top >= bottom)
        return {-1, -1};
    return {rowAtY(top), rowAtY(bottom - 1)};
}

DropProposal RowTableGeometry::dropProposalAt(int y, const std::function<int(int)>& dropGapOfRow) const
{
    if (y < 0 || rowCount() == 0)
        return {0, DropPosition::Above};
    const int row = rowAtY(y);
    if (row < 0)
        return {rowCount(), DropPosition::Above};
    const int height = heightOfRow(row);
    const int gap = std::clamp(dropGapOfRow ? dropGapOfRow(row) : 0, 0, height);
    const int inBody = y - topOfRow(row) - gap;
    const int body = height - gap;
    if (inBody < 0 || 4 * inBody < body)
        return {row, DropPosition::Above};
    if (4 * inBody >= 3 * body)
        return {row + 1, DropPosition::Above};
    return {row, DropPosition::On};
}
