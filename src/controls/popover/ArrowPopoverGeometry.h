// Where an arrow popover stands: pure geometry, in screen coordinates of the toolkit
// (device-independent pixels, y growing downwards). No widgets; any thread.
//
// Arrow directions, as the popover controller keeps them:
//   0 not shown (no arrow)
//   1 the popover right of the target, its arrow on its left edge pointing left
//   2 the popover left of the target, its arrow on its right edge pointing right
//   3 the popover below the target, its arrow on its top edge pointing up
//   4 the popover above the target, its arrow on its bottom edge pointing down
// Any other value is accepted where a preferred direction is asked for and gives no frame.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace ArrowPopover {

enum Direction : unsigned {
    NoArrow = 0,
    ArrowLeft = 1,  // popover right of the target
    ArrowRight = 2, // popover left of the target
    ArrowUp = 3,    // popover below the target
    ArrowDown = 4,  // popover above the target
};

inline constexpr double kDefaultCornerRadius = 4.0;
inline const QSizeF kDefaultArrowSize{27.0, 12.0};

// The window is the content grown by the arrow's height on all four sides.
QSizeF frameSizeForContentSize(QSizeF contentSize, QSizeF arrowSize = kDefaultArrowSize);
// The content's rectangle inside a window of that size.
QRectF contentRectForFrameSize(QSizeF frameSize, QSizeF arrowSize = kDefaultArrowSize);

// The window frame beside `target` for a window of `frameSize` in `direction`: right of
// it (1) or left of it (2), centred vertically with the odd pixel above the middle;
// below (3) or above (4), centred horizontally with the odd pixel right of the middle.
// Any other direction: the null rectangle.
QRectF frameForDirection(QSizeF frameSize, const QRectF& target, unsigned direction);

// The opposite direction: 1 and 2 swap, 3 and 4 swap, anything else gives 0.
unsigned oppositeDirection(unsigned direction);

// The direction to use: the preferred one when its frame lies wholly inside `screen`,
// else the opposite one when that does, else the side (1 right, 2 left) with more room
// between the target and the screen's edge, a tie going left. An empty frame never fits;
// an empty screen fits nothing.
unsigned chooseDirection(unsigned preferred, QSizeF frameSize, const QRectF& target,
                         const QRectF& screen);

struct Placement
{
    unsigned direction = NoArrow;
    QRectF frame;         // the window, in screen coordinates
    // Where the arrow's tip stands along its edge, in window coordinates (y for the
    // directions 1 and 2, x for 3 and 4); for a popover moved onto the screen it still
    // points at the target's middle, as far as the arrow can go along its edge.
    double arrowPosition = 0;
    bool arrowCentred = true; // the tip stands at the edge's middle (the frame was not moved)
};

// The placement for a window of `frameSize` beside `target` in `direction`, moved onto
// `screen` when it sticks out (along both axes: a window larger than the screen keeps its
// left or top edge on the screen's). An empty screen moves nothing.
Placement placeInDirection(QSizeF frameSize, const QRectF& target, unsigned direction,
                           const QRectF& screen, double cornerRadius = kDefaultCornerRadius,
                           QSizeF arrowSize = kDefaultArrowSize);

// chooseDirection; when the frame in that direction does not lie wholly on the screen,
// the first of the directions 1, 2, 3, 4 whose frame does (so that a popover beside a
// target near the top of the screen goes below it); when none does, the chosen one. Then
// placeInDirection.
Placement place(QSizeF contentSize, const QRectF& target, unsigned preferred, const QRectF& screen,
                double cornerRadius = kDefaultCornerRadius, QSizeF arrowSize = kDefaultArrowSize);

// Whether the curved outline of a popover beside its target (directions 1 and 2, the arrow
// at the middle of the side) holds the content of a window of `frameSize`. Its body spans
// only the middle rows of the window (from 0.222 to 0.759 of the height), which reach the
// content's top and bottom rows (the arrow's height in) for a content of one line, within
// a pixel and a half. A taller content gets the rounded outline, which holds all of it:
// the curved one would cut off (or, translucent, leave unframed) its upper and lower parts.
bool curvedSideOutlineHoldsContent(QSizeF frameSize, QSizeF arrowSize = kDefaultArrowSize);

// The arrow's tip in window coordinates for a placement of a window of `frameSize`
// (the outline draws it there). Direction 0: the window's centre.
QPointF arrowTip(QSizeF frameSize, unsigned direction, double arrowPosition, bool arrowCentred,
                 QSizeF arrowSize = kDefaultArrowSize);

} // namespace ArrowPopover
