// Our own artwork for the images the status item names: clocks and rings in the coloured
// design's red and green and in the plain design's black and white. Each is drawn in code
// into whatever rect the drawing gives it (the coloured icons at 15 × 15 points, the plain
// ones at 23 × 23 with the glyph in the middle), crisp at any pixel ratio. QtGui only.
//
//   "HVStatusItemRed", "HVStatusItemGreen"       a red or green disc with clock hands
//   "HVStatusItemCircleGreen"                    a green ring (the count badge's base)
//   "HVStatusItemFullOffNew", "...WhiteNew"      a black or white clock outline
//   "HVStatusItemFullOnNew", "...WhiteNew"       a black or white disc with clock hands
//   "HVStatusItemFullCircleOnNew", "HVStatusItemFullCircleNew", "HVStatusItemFullCircleWhiteNew"
//                                                a black or white ring (badge or pointer base)
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringView>

class QPainter;

namespace StatusItemArtwork {

// Draws the image `name` into `rect`; an unknown or empty name draws nothing. The painter is
// as it was afterwards (the drawing recipes' painter of this artwork).
void paint(QPainter& painter, QStringView name, const QRectF& rect);
// Whether `name` is one of ours.
bool isKnown(const QString& name);
// The disc colour of the running coloured clock (the green of "HVStatusItemGreen").
QColor runningGreen();

} // namespace StatusItemArtwork
