// A colour carried by a drag: the toolkit's colour type ("application/x-color"), which the
// colour buttons, the colour picker's spectrum and its favourites write and read.
#pragma once

#include <QColor>

class QMimeData;

namespace ColorDrag {

// A new payload carrying `color` (caller owns it).
QMimeData* mimeDataForColor(const QColor& color);
// The colour a payload carries; an invalid colour when it carries none.
QColor colorOf(const QMimeData* mime);

} // namespace ColorDrag
