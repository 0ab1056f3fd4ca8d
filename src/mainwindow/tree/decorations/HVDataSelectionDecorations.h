// The small decorations around the task tree, as drawing recipes (controls/drawing/DrawingRecipe.h:
// fills, gradients, images at an opacity, strokes) in a view's own widget coordinates
// (y downwards), so tests compare the lists and RecipeRenderer replays them.
//
// - The drop target marker that a drag lays over its target row: a make-subtask arrow
//   (20 × 31) or, for a merge, the target tier's merge marker (55 × 28, over a 10 × 9 patch
//   in the tier colour when the target row is selected, else the out-of-focus colour; the
//   tier-3 marker has no patch). The marker view is 55 × 31, laid at y = 26 r − 8 over
//   row r; its title-bar part (the arrow's top 8 points at 0.7) shows in the header when
//   r is 0. Everything at 0.9 opacity.
// - The bevel frame behind the tree: the out-of-focus tint with a 5-point bevel on the
//   right and light and medium lines at the top and bottom, a dark line at the right edge.
//   The top 37 points (under the header) stay clear.
// - The tree's bottom bar edge: a 1-point line at its right edge, 36 points high.
// - The first-responder notch: a small upward notch 9 points wide at the bottom edge of a
//   24 × 8 view, in three greys that lighten when the window is not the active one, with a
//   painted glow whose opacity falls from 1 to 0 in 1.4 s (ease in and out).
//
// The numbers of the drawings these come from count y upwards from the bottom; `flipped`
// turns such a rect into widget coordinates. Pure functions; no widgets.
#pragma once

#include "controls/drawing/RecipeList.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class HVColorManager;

class HVDataSelectionDecorations
{
public:
    static constexpr QSizeF kDropTargetSize{55, 31};
    static constexpr QSizeF kDropTargetTitlebarSize{20, 8};
    static constexpr QSizeF kDropArrowSize{20, 31};
    static constexpr QSizeF kMergeMarkerSize{55, 28};
    static constexpr int kMarkerOpacityPerMille = 900;
    static constexpr int kTitlebarPartOpacityPerMille = 700;
    static constexpr int kHeaderHeight = 37;
    static constexpr QSizeF kNotchSize{24, 8};
    static constexpr double kGlowSeconds = 1.4;

    // A rect given with y upwards from the bottom of a view `viewHeight` high.
    static QRectF flipped(const QRectF& rect, double viewHeight);

    // ---- Drop target marker ----------------------------------------------------------------
    // `tier` the target row's tier (1…3); any other tier draws nothing in the merge look.
    static RecipeList dropTarget(bool merge, int tier, bool rowIsSelected, const HVColorManager& colors);
    // The arrow's top 8 points (the whole arrow clipped to the part), at 0.7.
    static RecipeList dropTargetTitlebarPart();
    // The marker's top-left in the tree's content coordinates for target row `row`:
    // a make-subtask target at x 25 over a top-level row, 35 over a child row; a merge
    // target at x 4 over a grandchild row, else 0.
    static QPointF dropTargetOrigin(int row, bool merge, int targetAncestorTiers);
    // The title-bar part's top-left in the header strip (the part's bottom on the header's
    // bottom edge), for a header `headerHeight` high.
    static QPointF dropTargetTitlebarOrigin(int headerHeight = kHeaderHeight);

    // ---- Frames ----------------------------------------------------------------------------
    // `clearTop`: the points at the top left unpainted (the header strip over a tree that
    // reaches under it; 0 for a tree below the header).
    static RecipeList scrollViewFrame(QSizeF bounds, const HVColorManager& colors,
                                      int clearTop = kHeaderHeight);
    static RecipeList bottomBarEdge(QSizeF bounds, const HVColorManager& colors);

    // ---- First-responder notch ---------------------------------------------------------------
    struct NotchColors
    {
        QColor light, medium, dark;
        bool operator==(const NotchColors&) const = default;
    };
    // The colours while the window is the active one (or in full screen), and otherwise.
    static NotchColors notchColors(bool windowIsMain);
    static RecipeList notch(const NotchColors& colors);
    // The glow behind the notch at `opacity` (0: none).
    static RecipeList notchGlow(double opacity);
    // The colour of each of the glow's rings at `opacity`.
    static QColor glowRingColor(double opacity);
    // The glow's opacity `elapsed` seconds after the area took the focus: 1 at once, then
    // falling with ease in and out to 0 at 1.4 s (and after).
    static double glowOpacity(double elapsed);
    static QColor glowColor();
};
