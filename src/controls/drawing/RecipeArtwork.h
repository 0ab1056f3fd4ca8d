// Our own artwork for the images that drawing recipes place: each a filled shape in a box
// of its natural size, in points. The renderer scales it into the recipe's rect and gives
// it its colour. Each shape is built on first use and never changed afterwards; paint with
// it on the main thread (a path keeps caches of its own while it is drawn).
#pragma once

#include "controls/drawing/DrawingRecipe.h"

#include <QPainterPath>
#include <QSizeF>

namespace RecipeArtwork {

// The shape of an image, in a box at the origin of naturalSize(image); empty for None.
const QPainterPath& shape(RecipeImage image);
QSizeF naturalSize(RecipeImage image);

} // namespace RecipeArtwork
