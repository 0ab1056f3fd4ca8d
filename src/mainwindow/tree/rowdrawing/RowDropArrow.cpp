/*
 * Takes the tiers of the row above and of the row itself from the vector's decimal digits, and
 * sets the arrow's indent from them and the dragged subtree's depth.
 */
#include "mainwindow/tree/rowdrawing/RowDropArrow.h"

#include "mainwindow/tree/rowdrawing/RowStyleVector.h"

std::optional<QRect> dropArrowRect(qint32 vector, int height, int draggedTaskNumberOfTiers)
{
    if (height != RowStyle::WidenedRowHeight && height != RowStyle::WidenedFooterHeight)
        return std::nullopt;
    // The modulo drops a selected code's tens digit: 131250 gives 3 here and 2 below.
    const int previousTier = (vector % 100000) / 10000;  // 0 for the first row
    const int ownTier = (vector % 1000) / 100;           // 0 for the footer
    const int n = draggedTaskNumberOfTiers;
    if (ownTier == 0) {
        // The footer: under the last task row's tier while the subtree fits there.
        const int x = n + previousTier < 5 ? 15 * (previousTier - 1) : 0;
        return QRect(x, 0, 30, 15);
    }
    int x = 15 * (ownTier - 1);
    // The subtree's deepest tier, previousTier + n - 1, may not pass 3: between tiers 3 and 1, n =
    // 1 gives x = 30, n = 2 leaves 0.
    if (previousTier > ownTier && n + previousTier < 5)
        x = 15 * (previousTier - 1);
    return QRect(x, -3, 30, 15);
}

std::optional<DrawingPrimitive> dropArrowPrimitive(qint32 vector, int height, int draggedTaskNumberOfTiers)
{
    const std::optional<QRect> rect = dropArrowRect(vector, height, draggedTaskNumberOfTiers);
    if (!rect)
        return std::nullopt;
    return DrawingPrimitive::image(RecipeImage::DropAboveArrow,
                                   RecipeRect(QRectF(*rect)), 800);
}
