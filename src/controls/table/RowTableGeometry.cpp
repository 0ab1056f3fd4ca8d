#include "controls/table/RowTableGeometry.h"

#include <algorithm>

void RowTableGeometry::reset(std::vector<int> heights)
{
    for (int& h : heights)
        h = std::max(h, 0);
    m_heights = std::move(heights);
    recomputeTopsFrom(0);
}

bool RowTableGeometry::setHeights(const std::vector<std::pair<int, int>>& rowsAndHeights)
{
    int first = rowCount();
    for (const auto& [row, height] : rowsAndHeights) {
        if (row < 0 || row >= rowCount())
            continue;
        const int h = std::max(height, 0);
        if (m_heights[size_t(row)] != h) {
            m_heights[size_t(row)] = h;
            first = std::min(first, row);
        }
    }
    if (first == rowCount())
        return false;
    recomputeTopsFrom(first);
    return true;
}

void RowTableGeometry::insertRows(int row, const std::vector<int>& heights)
{
    row = std::clamp(row, 0, rowCount());
    std::vector<int> clean(heights.size());
    std::transform(heights.begin(), heights.end(), clean.begin(), [](int h) { return std::max(h, 0); });
    m_heights.insert(m_heights.begin() + row, clean.begin(), clean.end());
    recomputeTopsFrom(row);
}

void RowTableGeometry::removeRows(int row, int count)
{
    if (row < 0 || row >= rowCount() || count <= 0)
        return;
    const int end = std::min(rowCount(), row + count);
    m_heights.erase(m_heights.begin() + row, m_heights.begin() + end);
    recomputeTopsFrom(row);
}

int RowTableGeometry::heightOfRow(int row) const
{
    return row >= 0 && row < rowCount() ? m_heights[size_t(row)] : 0;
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

void RowTableGeometry::recomputeTopsFrom(int row)
{
    m_tops.resize(m_heights.size() + 1);
    row = std::clamp(row, 0, rowCount());
    for (size_t i = size_t(row); i < m_heights.size(); ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i];
}
