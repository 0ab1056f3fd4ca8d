// Where the task tree's selection highlight goes and how it shows, from plain numbers: the
// 78-point view over the selected row and its two neighbours (top = 26 r − 26 in the tree's
// content), its look from the row's code (selected when 10 or more, the tier as the code
// modulo 10), the title-bar part for row 0 drawn selected, that part's opacity while the
// tree scrolls (fading out over the first row's height, opaque and moving with the content
// while the tree is pulled past its top), and the strip shown above row 0 while pulled.
// Pure functions.
#pragma once

#include <QRect>

#include <optional>

class HVDataSelectionHighlightPlacement
{
public:
    static constexpr int kRowHeight = 26;
    static constexpr int kHeight = 78;
    // The tier indent of the highlight.
    static constexpr int kTierIndent = 15;

    struct Placement
    {
        int top = 0;          // in the tree's content coordinates
        int height = kHeight;
        bool rowSelected = true;
        int tier = 1;
        bool titleBarPart = false;
        bool operator==(const Placement&) const = default;
    };
    static Placement placement(int row, int rowCode);
    // The highlight's extent in the tree's content for a tree `width` wide.
    static QRect frame(int row, int width) { return QRect(0, kRowHeight * row - kRowHeight, width, kHeight); }

    // The title-bar part while the tree is scrolled to `scrollY` (negative: pulled past its
    // top) with `selectedRow` selected: its opacity (std::nullopt: left as it is) and where
    // it draws its band (y). `currentAlpha` is its opacity before.
    struct TitleBarPart
    {
        std::optional<double> alpha;
        std::optional<double> drawingY;
        bool operator==(const TitleBarPart&) const = default;
    };
    static TitleBarPart titleBarPart(double scrollY, int selectedRow, double currentAlpha);

    // The strip above row 0 while the tree is pulled past its top, from row 0's display
    // style vector and whether row 0 is the selected row.
    enum class TopStrip { LightLine, DarkLine, BevelOnly, BevelAndBand };
    static TopStrip topStrip(int row0Vector, bool row0Selected);

    // The bands of a tier-2 or tier-3 highlight drawn selected, in the highlight's own
    // coordinates with y downwards (rows above, selected and below at 0, 26 and 52): the
    // top band, the bottom band and the bar at the right end.
    struct TierBands
    {
        QRect top;
        QRect bottom;
        QRect rightBar;
        int imageX = 0;  // where the artwork starts
    };
    static TierBands tierBands(int tier, int width);
};
