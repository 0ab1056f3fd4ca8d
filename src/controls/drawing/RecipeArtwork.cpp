#include "controls/drawing/RecipeArtwork.h"

namespace {

// A right-pointing arrow in a 30 × 15 box: a shaft 3 high with a rounded tail, and a head
// whose tip touches x 28 at mid-height. One closed outline, so that an opacity applied to
// the whole shape blends it once, as a flat image would.
QPainterPath dropAboveArrow()
{
    QPainterPath path;
    path.moveTo(4.5, 6.0);
    path.lineTo(17.5, 6.0);
    path.lineTo(15.5, 1.5);
    path.lineTo(28.0, 7.5);
    path.lineTo(15.5, 13.5);
    path.lineTo(17.5, 9.0);
    path.lineTo(4.5, 9.0);
    path.arcTo(QRectF(3.0, 6.0, 3.0, 3.0), 270.0, -180.0);
    path.closeSubpath();
    return path;
}

} // namespace

namespace RecipeArtwork {

const QPainterPath& shape(RecipeImage image)
{
    static const QPainterPath none;
    static const QPainterPath arrow = dropAboveArrow();
    switch (image) {
    case RecipeImage::DropAboveArrow: return arrow;
    case RecipeImage::None: break;
    }
    return none;
}

QSizeF naturalSize(RecipeImage image)
{
    switch (image) {
    case RecipeImage::DropAboveArrow: return QSizeF(30, 15);
    case RecipeImage::None: break;
    }
    return QSizeF();
}

} // namespace RecipeArtwork
