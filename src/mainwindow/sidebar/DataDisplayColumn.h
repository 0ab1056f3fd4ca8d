// The width rules of hiding and showing the data display column (the sidebar and the
// display), as changes of the window's layout constants and of its width. Plain functions;
// the sidebar controller applies them to the window.
//
// Hiding takes the display and the sidebar (and one point) off the window's width, and is
// refused when the window would become narrower than 520 points: then nothing changes at
// all (the window keeps its full-screen behaviour too). Afterwards the sidebar is 0 wide,
// the display fixed at 0, the date picker 284, and the task tree takes what is left (its
// width and its bar's width no longer fixed). Showing puts the sidebar (60), the date
// picker (285) and a display of at least 428 back, fixes the tree at the width it had
// while hidden, and widens the window by the display's earlier width: earlier display +
// tree + 285 + 60.
#pragma once

#include "mainwindow/chrome/MainWindowLayout.h"

#include <optional>

class DataDisplayColumn
{
public:
    static constexpr double kNarrowestWindowAfterHiding = 520;
    // The earlier display width of a window that has not hidden its display yet.
    static constexpr double kInitialPreviousDisplayWidth = MainWindowLayout::kMinimumDisplayWidth;

    // The window's width after hiding, or nothing when hiding is refused.
    static std::optional<double> widthAfterHiding(double windowWidth, double displayWidth, double sidebarWidth);
    static void hide(MainWindowLayout& layout);

    static double widthAfterShowing(double previousDisplayWidth, double treeWidth);
    static void show(MainWindowLayout& layout, double treeWidth);
};
