// The outline of the arrow popover's window: a filled shape with an arrow, in window
// coordinates (y down). Pure; any thread.
//
// Popovers beside their target (directions 1 and 2) with the arrow at the middle of the
// side have a curved outline whose arrow is a wedge over the whole side; its horizontal
// offsets are fixed and its vertical positions scale with the window's height (shaped for
// a one-line content about 30 pixels high; a taller content, which its body would cut,
// gets the rounded outline, see curvedSideOutlineHoldsContent). Every other case is the
// content's rectangle with rounded corners and a triangular arrow on the edge facing the
// target; direction 0 has no arrow.
#pragma once

#include "controls/popover/ArrowPopoverGeometry.h"

#include <QPainterPath>

namespace ArrowPopover {

// `arrowPosition` is where the tip stands along its edge (see Placement); it is read only
// when the arrow is not centred, or for directions 3 and 4 (a centred side arrow in the
// rounded outline stands at the side's middle).
QPainterPath outline(QSizeF frameSize, unsigned direction, double arrowPosition, bool arrowCentred,
                     double cornerRadius = kDefaultCornerRadius, QSizeF arrowSize = kDefaultArrowSize);

// The outline for a placement.
QPainterPath outline(const Placement& placement, double cornerRadius = kDefaultCornerRadius,
                     QSizeF arrowSize = kDefaultArrowSize);

} // namespace ArrowPopover
