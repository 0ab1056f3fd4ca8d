// Replays a StatusItemPicture on a QPainter: the picture's coordinates (origin at the
// bottom left, y upward) become the painter's (origin at the top left), the named images
// come from StatusItemArtwork, the texts stand on their line boxes. QtGui only: it paints
// on a widget, an image or a tray icon's pixmap alike.
#pragma once

#include "menubar/StatusItemDrawing.h"

class QPainter;

namespace StatusItemPainter {

// The colour of a highlighted item (the desktop's selected-menu-item colour).
QColor highlightColour();
// The bar behind the item in the strip: a light or a dark bar.
QColor barColour(bool darkMode);

// Paints `picture` over whatever the painter holds.
void paint(QPainter& painter, const StatusItemPicture& picture);

} // namespace StatusItemPainter
