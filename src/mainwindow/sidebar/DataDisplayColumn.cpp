/*
 * Computes the window widths for hiding and showing the display, and rewrites the layout constants
 * to match. The width functions change nothing, and hide() does not check the limit itself, so a
 * caller asks widthAfterHiding() first and goes on only when it gets a value.
 */
#include "mainwindow/sidebar/DataDisplayColumn.h"

std::optional<double> DataDisplayColumn::widthAfterHiding(double windowWidth, double displayWidth,
                                                          double sidebarWidth)
{
    // A 1000-point window with a 428-point display and a 60-point sidebar gives 1000 − 428 − 60 −
    // 1 = 511, so hiding is refused; at 1009 points it gives exactly 520 and is allowed.
    const double width = windowWidth - displayWidth - sidebarWidth - 1;
    if (width < kNarrowestWindowAfterHiding)
        return std::nullopt;
    return width;
}

void DataDisplayColumn::hide(MainWindowLayout& layout)
{
    layout.sidebarBottomWidth = 0;
    layout.sidebarContainerWidth = 0;
    layout.sidebarBottomBarWidth = 0;
    layout.displayWidthRule = MainWindowLayout::DisplayWidthRule::FixedZero;
    layout.datePickerWidth = MainWindowLayout::kDatePickerWidthHidden;
    layout.datePickerBottomBarWidth = MainWindowLayout::kDatePickerWidthHidden;
    // The stored tree widths keep their values; only their active flags are cleared.
    layout.dataSelectionWidthActive = false;
    layout.dataSelectionBottomBarWidthActive = false;
}

double DataDisplayColumn::widthAfterShowing(double previousDisplayWidth, double treeWidth)
{
    return previousDisplayWidth + treeWidth + MainWindowLayout::kDatePickerWidthShown + MainWindowLayout::kSidebarWidth;
}

void DataDisplayColumn::show(MainWindowLayout& layout, double treeWidth)
{
    layout.sidebarBottomWidth = MainWindowLayout::kSidebarWidth;
    layout.sidebarContainerWidth = MainWindowLayout::kSidebarWidth;
    layout.sidebarBottomBarWidth = MainWindowLayout::kSidebarWidth;
    layout.displayWidthRule = MainWindowLayout::DisplayWidthRule::AtLeastMinimum;
    layout.datePickerWidth = MainWindowLayout::kDatePickerWidthShown;
    layout.datePickerBottomBarWidth = MainWindowLayout::kDatePickerWidthShown;
    layout.dataSelectionWidth = treeWidth;
    layout.dataSelectionBottomBarWidth = treeWidth;
    layout.dataSelectionWidthActive = true;
    layout.dataSelectionBottomBarWidthActive = true;
}
