// The highlight of the panel's selected row as data. The panel's rows draw no selection of
// their own: one highlight view three rows tall (108 points: the row above, the selected
// row, the row below) lies over the table and frames the selected row. What it draws is a
// recipe of steps in its own flipped coordinates (y = 0 at the top; the selected row lies
// between y 36 and 72):
//
//  - tier 1: at a width of exactly 400 (the panel's standard width) the whole tier-1
//    artwork; at any other width the tier-1 artwork in three parts (end caps at their own
//    widths, the middle stretched);
//  - tier 2 or 3: first the cover-up strips in the tier's colour over the shading the row
//    background draws inside the selected block (its top 3 points, the 3 points above its
//    bottom line and its right 3 points, with the right edge's shadow drawn again over the
//    right strip), then the deeper tiers' artwork in three parts, shifted 15 points to the
//    left for tier 2 so that its left cap meets the shallower block.
//
// Fills and gradients are ordinary drawing primitives (RecipeRenderer draws them); the
// artwork steps name our own highlight artwork (PanelHighlightArtwork). Compiled once, on
// first use; safe from any thread once made.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <span>

// The artwork of the highlight: which set, drawn whole or in three parts.
enum class HighlightArtwork : quint8 {
    Tier1,  // the tier-1 set ("HVRowSelectionMenuBarTier1", its Left, Middle and Right)
    TierX,  // the deeper tiers' set ("HVRowSelectionMenuBarTierXLeft", Middle, Right)
};

struct HighlightStep
{
    enum class Kind : quint8 {
        Primitive,       // `primitive` (a fill or a gradient)
        WholeImage,      // the whole image of `artwork` drawn into `rect`
        ThreePartImage,  // the three parts of `artwork` across `rect`
    };

    Kind kind = Kind::Primitive;
    HighlightArtwork artwork = HighlightArtwork::Tier1;
    DrawingPrimitive primitive;
    RecipeRect rect;

    friend bool operator==(const HighlightStep&, const HighlightStep&) = default;
};

using HighlightRecipe = std::span<const HighlightStep>;

namespace PanelRowHighlightGeometry {
// The highlight covers three rows of 36 points.
constexpr int kHeight = 108;
// Where the highlight of row r lies in the table's content coordinates: (0, r × 36 − 36,
// table width, 108).
constexpr int topOfHighlightForRow(int row) { return row * 36 - 36; }
} // namespace PanelRowHighlightGeometry

// The steps for a highlight `width` points wide over a row of `tier` (1 to 3; any other
// tier draws as tier 1).
HighlightRecipe panelRowHighlightRecipe(int width, int tier);

// Readable form for test messages: "three-part TierX (−15, 0, W+15, 108)".
QString describeHighlightStep(const HighlightStep& step);
