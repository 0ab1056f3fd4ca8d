// What the main window's own chrome paints: the title-bar area's column separators, the
// line under the header, the fading strip at the header's right end, the window-wide
// bottom bar, the tinted block under the sidebar buttons, the line at the left edge of the
// data display's bar, and the watermark of the empty-display message.
//
// Several pieces have an active look (the window is the main window and the application is
// active, or the window is full screen) and an inactive one. Every answer is a drawing
// recipe (controls/drawing/DrawingRecipe.h) in the widget's own coordinates (y downwards) for a
// widget of the given size; the drawings they come from have y upwards, so "the lowest 37
// points" are H − 37 … H here. Pure functions.
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QPainterPath>
#include <QSizeF>

class HVMainWindowChrome
{
public:
    // The header's title-bar area: a separator (gradient, then a white shadow right of it)
    // at x 150 / 151 and at x 435 / 436, 1 × 37 each.
    static RecipeList titleBarSeparators(double height = 37);
    // The 1-point line under the header.
    static QColor titleBarSeparatorColor(bool active);
    // The title bar's background, which the header strip paints, and the strip at the
    // header's right end: a vertical gradient, flat white 0.956 while inactive (the strip
    // fades in over its left three quarters, which it applies as a mask: fadeMaskStops()).
    static RecipeList titleBarFade(QSizeF size, bool active);
    static QGradientStops fadeMaskStops();
    // The window-wide bottom bar.
    static RecipeList bottomBar(QSizeF size, bool active);
    // The sidebar's block under its buttons, leaving the lowest 37 points clear.
    static RecipeList sidebarBottom(QSizeF size);
    // The data display's bar: a 1-point line at its left edge, 36 high, at the bottom.
    static RecipeList dataDisplayBottomBar(QSizeF size);
    // The main window's content background.
    static QColor contentBackground();

    // The empty display's watermark (three bars and three slices), 152 × 160 points, filled
    // with black at alpha 0.05.
    static QPainterPath logoWatermark();
    static QSizeF logoWatermarkSize() { return QSizeF(152, 160); }
    static QColor logoWatermarkColor() { return QColor::fromRgbF(0, 0, 0, 0.05f); }
};
