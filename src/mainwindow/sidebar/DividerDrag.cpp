/*
 * Turns pointer positions into widths, measured from the press rather than from the previous step,
 * so rounding does not add up over a drag.
 */
#include "mainwindow/sidebar/DividerDrag.h"

#include "mainwindow/chrome/MainWindowLayout.h"

#include <algorithm>
#include <cmath>

DividerDrag::DividerDrag(double startX, double startConstant)
    : m_startX(startX), m_startConstant(MainWindowLayout::clampTreeWidth(startConstant))
{
}

DividerDrag::Step DividerDrag::step(double x) const
{
    Step s;
    // From a press at 300 with width 400, a pointer at 310.5 gives 400 − ceil(−10.5) = 410, and
    // one at 289.5 gives 389.
    s.width = m_startConstant - std::ceil(m_startX - x);
    const double offset = s.width - MainWindowLayout::kTitleOffsetFromTreeEdge;
    // Comparisons with NaN are false, so std::clamp would not bring it into range.
    s.titleOffset = std::isnan(offset) ? kMinimumTitleOffset : std::clamp(offset, kMinimumTitleOffset, kMaximumTitleOffset);
    s.treeBarWidth = s.titleOffset + MainWindowLayout::kTitleOffsetFromTreeEdge;
    return s;
}

DividerDrag::Cursor DividerDrag::cursorFor(double constant)
{
    if (constant <= MainWindowLayout::kMinimumTreeWidth)
        return Cursor::ResizeRight;
    if (constant >= MainWindowLayout::kMaximumTreeWidth)
        return Cursor::ResizeLeft;
    return Cursor::ResizeLeftRight;
}
