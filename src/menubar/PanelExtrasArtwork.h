// Shapes drawn in code for the panel's extras, as QPainterPaths in the views' own
// (flipped, top-left origin) coordinates, so tests can probe them with contains():
//
//   removeGlyph(centre)        a round disc of radius 7.5 with an X cut out of it (the
//                              total-time fields' remove glyph); turned by π/4 it is the
//                              plus button's glyph, an upright plus cut out
//   the light buttons' icons   "MainWindow", "Gear", "Plus" in a 34 × 34 box centred
//                              near (17, 17)
//
// QtGui only; each call builds its path afresh (they are small).
#pragma once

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

} // namespace PanelExtrasArtwork
