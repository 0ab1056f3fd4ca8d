// Our own artwork for the images the panel's task table names, drawn in code so that it
// stays crisp at any pixel ratio (QtGui only):
//
//   the highlight sets            "HVRowSelectionMenuBarTier1" (whole, 400 × 108) and its
//                                 Left, Middle and Right parts; "HVRowSelectionMenuBarTierX"
//                                 Left, Middle and Right (108 points tall): a light wash over
//                                 the selected row with a lit top edge, a dark accent at the
//                                 block's left edge, and soft shadows on the rows above and
//                                 below; the TierX left cap leaves the 30-point indent of a
//                                 tier-3 block clear
//   "HVClockPointer"              the timer button's pointer, 13 × 13, pointing up at angle 0
//   the timer button              an open ring (off) or a green disc (on), 23 × 23
//   the disclosure button         a triangle pointing right (off), down (on) or between (mixed)
//
// Each shape is built on first use and never changed; paint on the main thread.
#pragma once

#include "menubar/table/drawing/PanelRowHighlight.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace PanelArtwork {

enum class ThreePart { Left, Middle, Right };

// The natural width of a part of a highlight set (the caps keep it; the middle stretches).
qreal partWidth(HighlightArtwork set, ThreePart part);
// Draws one part into `rect` (scaled from its natural size).
void paintPart(QPainter& painter, HighlightArtwork set, ThreePart part, const QRectF& rect);
// Draws the whole image of a set into `rect` (the tier-1 image is 400 × 108).
void paintWhole(QPainter& painter, HighlightArtwork set, const QRectF& rect);
// Draws a set as a horizontal three-part image across `rect`: the end caps at their
// widths, the middle stretched over the rest.
void paintThreePart(QPainter& painter, HighlightArtwork set, const QRectF& rect);
// Replays a highlight recipe for a view of the size `bounds`: primitives through the
// shared RecipeRenderer, artwork steps as above. The painter is as it was afterwards.
void renderHighlight(QPainter& painter, HighlightRecipe recipe, QSizeF bounds);

// "HVClockPointer": the pointer in a 13 × 13 box, pointing up from the centre (6.5, 6.5).
const QPainterPath& clockPointer();

enum class DisclosureLook { Off, On, Mixed };
// The timer button's face in `rect` (its 23 × 23 square): a ring, or a disc when on.
void paintTimerButtonFace(QPainter& painter, const QRectF& rect, bool on);
// The disclosure triangle centred in `rect`.
void paintDisclosure(QPainter& painter, const QRectF& rect, DisclosureLook look, bool pressed);

} // namespace PanelArtwork
