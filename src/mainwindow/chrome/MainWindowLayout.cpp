/*
 * Turns a handful of width constants into the rectangles of the window's columns and bars. A
 * caller starts from loaded(), changes single constants as the window's state changes, and calls
 * solve() for the result. solve() takes the tree's width from treeWidth(), then adds the column
 * widths up from the left. The bars have width constants of their own and are summed separately,
 * so a change to a column has to be matched in its bar. Nothing is remembered between calls.
 */
#include "mainwindow/chrome/MainWindowLayout.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

MainWindowLayout MainWindowLayout::loaded(bool dataDisplayHidden, double storedTreeWidth)
{
    MainWindowLayout layout;
    if (dataDisplayHidden) {
        layout.sidebarContainerWidth = 0;
        layout.sidebarBottomWidth = 0;
        layout.sidebarBottomBarWidth = 0;
        layout.displayWidthRule = DisplayWidthRule::FixedZero;
        layout.datePickerWidth = kDatePickerWidthHidden;
        layout.datePickerBottomBarWidth = kDatePickerWidthHidden;
        layout.dataSelectionWidthActive = false;
        layout.dataSelectionBottomBarWidthActive = false;
        return layout;
    }
    // A stored width of 0 or NaN fails this test and leaves the initial 300. Column and bar are
    // set together so that their dividers line up.
    if (storedTreeWidth >= kMinimumTreeWidth && storedTreeWidth <= kMaximumTreeWidth) {
        layout.dataSelectionWidth = storedTreeWidth;
        layout.dataSelectionBottomBarWidth = storedTreeWidth;
    }
    return layout;
}

int MainWindowLayout::clampTreeWidth(double width)
{
    // std::clamp would hand NaN through, and converting NaN to int is undefined.
    if (std::isnan(width))
        return kMinimumTreeWidth;
    return int(std::clamp(std::round(width), double(kMinimumTreeWidth), double(kMaximumTreeWidth)));
}

int MainWindowLayout::treeWidth(int windowWidth) const
{
    const int others = qRound(datePickerWidth + sidebarContainerWidth);
    if (displayWidthRule == DisplayWidthRule::FixedZero)
        return clampTreeWidth(dataSelectionWidthActive ? dataSelectionWidth : windowWidth - others);
    // With the constraint inactive, the tree takes what remains after the display's minimum.
    int tree = clampTreeWidth(dataSelectionWidthActive ? dataSelectionWidth
                                                       : windowWidth - others - kMinimumDisplayWidth);
    // A window too narrow for the tree and the smallest display narrows the tree first.
    const int room = windowWidth - others - kMinimumDisplayWidth;
    // For example, 1050 less 285, 60 and 428 leaves room for 277, so a 300 wide tree becomes 277.
    // Room below 251, even negative, stops at 251, and the display then gives up the rest.
    if (room < tree)
        tree = std::max(kMinimumTreeWidth, room);
    return tree;
}

MainWindowLayout::Geometry MainWindowLayout::solve(QSize windowSize) const
{
    const int width = windowSize.width();
    const int height = windowSize.height();
    Geometry g;
    g.header = QRect(0, 0, width, kHeaderHeight);
    const int titleOffset = qRound(titleBarLeading);
    g.titleBar = QRect(titleOffset, 0, std::max(0, width - titleOffset), kHeaderHeight);

    const int top = kHeaderHeight;
    const int columnHeight = std::max(0, height - kHeaderHeight - kColumnBarHeight);
    const int tree = treeWidth(width);
    const int datePicker = qRound(datePickerWidth);
    const int sidebar = qRound(sidebarContainerWidth);
    const int displayX = tree + datePicker + sidebar;
    const int display =
        displayWidthRule == DisplayWidthRule::FixedZero ? 0 : std::max(0, width - displayX);
    g.tree = QRect(0, top, tree, columnHeight);
    g.datePicker = QRect(tree, top, datePicker, columnHeight);
    g.sidebar = QRect(tree + datePicker, top, sidebar, columnHeight);
    g.display = QRect(displayX, top, display, columnHeight);

    g.bottomBar = QRect(0, height - kBottomBarHeight, width, kBottomBarHeight);
    const int barTop = height - kColumnBarHeight;
    // With the bar's own width inactive, it follows the solved column.
    int treeBar = dataSelectionBottomBarWidthActive ? qRound(dataSelectionBottomBarWidth) : tree;
    // A tree narrowed for want of room takes its bar with it, so the bars' dividers stay under
    // the columns'.
    if (dataSelectionWidthActive && displayWidthRule != DisplayWidthRule::FixedZero &&
        tree < clampTreeWidth(dataSelectionWidth))
        treeBar = std::min(treeBar, tree);
    const int datePickerBar = qRound(datePickerBottomBarWidth);
    const int sidebarBar = qRound(sidebarBottomBarWidth);
    g.treeBar = QRect(0, barTop, treeBar, kColumnBarHeight);
    g.datePickerBar = QRect(treeBar, barTop, datePickerBar, kColumnBarHeight);
    g.sidebarBar = QRect(treeBar + datePickerBar, barTop, sidebarBar, kColumnBarHeight);
    const int displayBarX = treeBar + datePickerBar + sidebarBar;
    g.displayBar = QRect(displayBarX, barTop, std::max(0, width - displayBarX), kColumnBarHeight);

    // For example, a tree of 300 and a picker of 284 with no sidebar ask for 584.
    if (displayWidthRule == DisplayWidthRule::FixedZero && dataSelectionWidthActive)
        g.requiredWindowWidth = tree + datePicker + sidebar;
    return g;
}
