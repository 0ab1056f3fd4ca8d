// The menu-bar panel's row backgrounds as data: for a row's display style vector
// (HVMenuBarTableRowModel: previous, own and next tier, 5 for no row), its height and
// whether it lies right above the drop gap of a drag, the primitives the row paints, in
// order, in its own flipped coordinates (controls/drawing/DrawingRecipe.h). Widths stay symbolic
// (W, W − 16): RecipeRenderer resolves them when it draws.
//
// The panel shows its task tree as stepped blocks: each task row is a block in its tier's
// colour, indented 15 points per tier, with dark 1-point lines between blocks and soft
// gradients where the tier changes. During a drag the wide row (48 points high for a task
// row, 35 for the footer) opens a drop gap of 12 points above its block; the footer only
// shades the bottom of the last task.
//
// 35 vectors paint: the first rows of tier 1 and every row at most one tier deeper than
// the row above it (511, 512, 515, 111, ..., 335), and the three footers 155, 255, 355.
// Any other vector (0 included) paints nothing. Only a height of exactly 48 draws a task
// row widened; every other height draws the 36-point geometry. A footer draws the same at
// every height.
//
// Every case is compiled once, on first use: a look-up is a few integer operations and
// hands out a view of the table's own storage, valid for the program's life. Safe from
// any thread once made.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QRect>

#include <optional>

// The primitives of a row; an empty recipe for a vector that paints nothing.
DrawingRecipe panelRowBackgroundRecipe(qint32 vector, int height, bool aboveWideRow);

// Whether a vector is one of the 35 that paint.
bool panelRowVectorPaints(qint32 vector);

// Where the drop arrow of a drag goes: only in the wide row (height 48 or 35), after the
// background, a 30 × 15 rect pointing at the tier where the dragged task would land (the
// deeper previous row's tier when the dragged subtree of `draggedTaskNumberOfTiers` tiers
// still fits in three tiers there, else the row's own tier; tier 1 for the footer). A task
// row's arrow starts 3 points above its top edge. C integer arithmetic on the signed
// vector, for every vector.
std::optional<QRect> panelRowDropArrowRect(qint32 vector, int height, int draggedTaskNumberOfTiers);
// The arrow as a primitive: our arrow artwork in that rect at an opacity of 0.8.
std::optional<DrawingPrimitive> panelRowDropArrow(qint32 vector, int height, int draggedTaskNumberOfTiers);

namespace PanelRowGeometry {
constexpr int kTaskRowHeight = 36;
constexpr int kFooterHeight = 15;
// The wide row of a drag: a task row, and the footer.
constexpr int kWideTaskRowHeight = 48;
constexpr int kWideFooterHeight = 35;
// The drop gap above the block of a wide task row.
constexpr int kDropGap = 12;
// The left edge of a tier's indent: 0, 15, 30.
constexpr int indentOfTier(int tier) { return 15 * (tier - 1); }
} // namespace PanelRowGeometry
