// Where a task tree row draws the drop arrow during a drag: after its background, only in
// the widened row right below the drop gap (height exactly 38) or in the widened footer at
// the end of the list (height exactly 25). The arrow is indented 15 points per tier to the
// tier where the dragged task would land.
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QRect>

#include <optional>

// The arrow's 30 × 15 rect in the row's own coordinates (a task row's arrow starts 3 points
// above its top edge, where it is not seen), or none. `draggedTaskNumberOfTiers` is the
// number of tiers of the dragged task's subtree (1 to 3), 0 outside a table. Runs for any
// vector, with or without a background case, with C integer arithmetic on the signed value.
std::optional<QRect> dropArrowRect(qint32 vector, int height, int draggedTaskNumberOfTiers);

// The arrow as a primitive: our arrow artwork in that rect at an opacity of 0.8.
std::optional<DrawingPrimitive> dropArrowPrimitive(qint32 vector, int height, int draggedTaskNumberOfTiers);
