/*
 * Wraps a colour as mime data and unwraps it again, with an invalid colour for a null or
 * colourless payload.
 */
#include "controls/drag/ColorDrag.h"

#include <QMimeData>

namespace ColorDrag {

QMimeData* mimeDataForColor(const QColor& color)
{
    auto* mime = new QMimeData;
    mime->setColorData(color);
    return mime;
}

QColor colorOf(const QMimeData* mime)
{
    if (!mime || !mime->hasColor())
        return QColor();
    return mime->colorData().value<QColor>();
}

} // namespace ColorDrag
