/*
 * Decides which row is chosen. Clicks, arrow keys and outside changes are refused while
 * m_allowSelectButton is false, and an accepted one sets it to false. It starts out false, so
 * nothing can be chosen until setAllowSelectButton(true). selectButtonAtRow() leaves this lock
 * alone.
 */
#include "mainwindow/sidebar/HVSideBarChoice.h"

void HVSideBarChoice::selectButtonAtRow(long long row)
{
    m_selectedRow = row >= 0 && row < kRowCount ? int(row) : 0;
}

int HVSideBarChoice::rowAtHeight(double yFromBottom)
{
    // A boundary belongs to the row above it: 60 gives row 2. Heights below 0 fall to row 3 and
    // those above the top to row 0.
    if (yFromBottom < kRowHeight)
        return 3;
    if (yFromBottom < 2 * kRowHeight)
        return 2;
    if (yFromBottom < 3 * kRowHeight)
        return 1;
    return 0;
}

std::optional<int> HVSideBarChoice::accept(int row)
{
    m_allowSelectButton = false;
    m_selectedRow = row;
    return row;
}

std::optional<int> HVSideBarChoice::click(double yFromBottom)
{
    if (!m_allowSelectButton)
        return std::nullopt;
    return accept(rowAtHeight(yFromBottom));
}

HVSideBarChoice::KeyResult HVSideBarChoice::key(Key key)
{
    KeyResult result;
    // Tab is handled ahead of the lock, so the focus can leave while a choice is being built.
    if (key == Key::Tab) {
        result.focusToTree = true;
        return result;
    }
    // An arrow pressed while a choice is being built would show a row whose display is not
    // the one being built: it is dropped like a click.
    if (!m_allowSelectButton)
        return result;
    int row = m_selectedRow;
    if (key == Key::Up || key == Key::Left) {
        if (row <= 0)
            return result;
        --row;
    } else if (key == Key::Down || key == Key::Right) {
        if (row >= kRowCount - 1)
            return result;
        ++row;
    } else {
        return result;
    }
    result.chosen = accept(row);
    return result;
}

std::optional<long long> HVSideBarChoice::outsideChange(long long value)
{
    if (!m_allowSelectButton || value == m_selectedRow)
        return std::nullopt;
    m_allowSelectButton = false;
    // The row shown is brought into range but the raw value is returned: 7 shows row 0 and returns
    // 7.
    selectButtonAtRow(value);
    return value;
}
