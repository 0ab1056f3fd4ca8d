// Shapes drawn in code for the panel's extras, as QPainterPaths in the views' own
// (flipped, top-left origin) coordinates, so tests can probe them with contains():
//
//   removeGlyph(centre)        a round disc of radius 7.5 with an X cut out of it (the
//                              total-time fields' remove glyph); turned by π/4 it is the
//                              plus button's glyph, an upright plus cut out
//   the light buttons' icons   "MainWindow", "Gear", "Plus" in a 34 × 34 box centred
//                              near (17, 17)
//   the close and pin icons    "HVCloseTemplate", "HVPinTemplate", "HVUnpinTemplate" in a
//                              20 × 20 box (no font has to carry a pin)
//
// QtGui only; each call builds its path afresh (they are small).
#pragma once

#include <QIcon>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace PanelExtrasArtwork {

// The glyph's colour: white at 0.97.
QColor glyphColour();
// The disc with the X cut out, centred at `centre`, turned by `radians`.
QPainterPath removeGlyph(QPointF centre, double radians = 0);

// The three icons the light buttons draw in code: what to fill and what to stroke (width 2).
struct LightIcon
{
    QPainterPath fill;
    QPainterPath stroke;
    bool isEmpty() const { return fill.isEmpty() && stroke.isEmpty(); }
};
// "MainWindow", "Gear" or "Plus"; an empty icon for any other name.
LightIcon lightIcon(const QString& name);

// The detached panel's close and pin buttons, in a 20 × 20 box (strokes 2 wide):
// "HVPinTemplate" (not pinned: a pushpin leaning over, ready to pin), "HVUnpinTemplate"
// (pinned: the pin upright, stuck in) and "HVCloseTemplate" (an X). An empty icon for any
// other name.
LightIcon closePinIcon(const QString& name);
// `icon` drawn in `colour` at 1 and 2 pixels per point, `side` points square.
QIcon iconImage(const LightIcon& icon, const QColor& colour, int side);

} // namespace PanelExtrasArtwork
