// The widths of the main window's columns and bars: a plain model of the window's layout
// constraints, so that the code that hides and shows the data display, drags the divider
// or restores the stored tree width only sets constants, and one function turns them into
// the rectangles the widgets are placed at.
//
// From left to right the window holds the task tree, the date range picker, the sidebar
// and the data display, under a 37-point header strip and over a bottom bar. Each column
// has a bar of its own along the bottom. The header's title-bar area starts `titleOffset`
// points from the window's left edge (the task tree's width less 151), so that its column
// separators at 150 and 435 fall on the right edges of the task tree and the date picker.
//
// The constants are those the window's constraints hold: the task tree's width (when its
// constraint is active), the widths of the date picker (284 while the data display is
// hidden, 285 while shown), of the sidebar (60 or 0) and of the bars, and the rule for the
// data display (at least 428 points, or fixed at 0 while hidden). The task tree is kept
// within 251…1000 points by the layout itself, whatever its constant says; with its
// constraint inactive it takes the width the other columns leave.
//
// Plain value type; no widgets. Main thread only (as the window it describes).
#pragma once

#include <QRect>

class MainWindowLayout
{
public:
    static constexpr int kHeaderHeight = 37;
    // The window-wide bottom bar; its lowest 37 points carry the column bars.
    static constexpr int kBottomBarHeight = 47;
    static constexpr int kColumnBarHeight = 37;
    static constexpr int kSidebarWidth = 60;
    // The sidebar's buttons (and their selection image) at the top of its column; the
    // tinted block under them fills the rest.
    static constexpr int kSidebarButtonsHeight = 244;
    static constexpr int kDatePickerWidthShown = 285;
    static constexpr int kDatePickerWidthHidden = 284;
    static constexpr int kMinimumDisplayWidth = 428;
    static constexpr int kMinimumTreeWidth = 251;
    static constexpr int kMaximumTreeWidth = 1000;
    // The title-bar area starts this far left of the task tree's right edge.
    static constexpr int kTitleOffsetFromTreeEdge = 151;
    static constexpr int kInitialTitleOffset = 100;
    // The tree width of a window that has never been closed.
    static constexpr int kInitialTreeWidth = 300;

    // How wide the data display column may be.
    enum class DisplayWidthRule { AtLeastMinimum, FixedZero };

    // ---- The constants (the constraints' values) -----------------------------------------
    double dataSelectionWidth = kInitialTreeWidth;
    bool dataSelectionWidthActive = true;
    double dataSelectionBottomBarWidth = kInitialTreeWidth;
    bool dataSelectionBottomBarWidthActive = true;
    double datePickerWidth = kDatePickerWidthShown;
    double datePickerBottomBarWidth = kDatePickerWidthShown;
    double sidebarContainerWidth = kSidebarWidth;
    double sidebarBottomWidth = kSidebarWidth;
    double sidebarBottomBarWidth = kSidebarWidth;
    DisplayWidthRule displayWidthRule = DisplayWidthRule::AtLeastMinimum;
    double titleBarLeading = kInitialTitleOffset;

    // The constants a window starts from: with the data display hidden, the sidebar and the
    // display take no width, the date picker 284 and the task tree what is left (its width
    // constraint inactive); with it shown, a stored tree width within 251…1000 becomes the
    // tree's width (anything else keeps the initial one).
    static MainWindowLayout loaded(bool dataDisplayHidden, double storedTreeWidth);

    // Where everything goes in a window of this size (content coordinates of the window,
    // y downwards; the header at the top, the bars at the bottom).
    struct Geometry
    {
        QRect header;
        QRect titleBar;   // inside the header, in header coordinates
        QRect tree;       // the task tree column, above its bar
        QRect datePicker;
        QRect sidebar;
        QRect display;
        QRect bottomBar;  // the window-wide bar
        QRect treeBar;    // the column bars, inside the bottom bar's lowest 37 points
        QRect datePickerBar;
        QRect sidebarBar;
        QRect displayBar;
        // The window width the constants ask for when they fix every column (the data
        // display fixed at 0 with an active tree width); 0 when the window's width is free.
        int requiredWindowWidth = 0;
    };
    Geometry solve(QSize windowSize) const;

    // The task tree's width in a window `windowWidth` wide.
    int treeWidth(int windowWidth) const;

    static int clampTreeWidth(double width);
};
