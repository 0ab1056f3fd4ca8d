/*
 * Turns row numbers, row codes and scroll offsets into positions, opacities and looks, keeping no
 * state and drawing nothing. Where the answer is an optional, an unset value tells the caller to
 * leave that property alone.
 */
#include "mainwindow/tree/decorations/HVDataSelectionHighlightPlacement.h"

HVDataSelectionHighlightPlacement::Placement HVDataSelectionHighlightPlacement::placement(int row, int rowCode)
{
    Placement p;
    // Row 0 gives -26, so the view starts one row above the content and its middle third covers
    // the row.
    p.top = kRowHeight * row - kRowHeight;
    // Code 12 means drawn selected at tier 2; code 3 means not drawn selected at tier 3.
    p.rowSelected = rowCode >= 10;
    p.tier = rowCode % 10;
    p.titleBarPart = row == 0 && p.rowSelected;
    return p;
}

HVDataSelectionHighlightPlacement::TitleBarPart HVDataSelectionHighlightPlacement::titleBarPart(double scrollY,
                                                                                              int selectedRow,
                                                                                              double currentAlpha)
{
    TitleBarPart part;
    if (scrollY >= kRowHeight) {
        // Once the part is at 0, alpha stays unset, so scrolling further asks for no change.
        if (currentAlpha != 0)
            part.alpha = 0.0;
    } else if (scrollY < 0) {
        if (selectedRow == 0) {
            part.drawingY = scrollY;
            part.alpha = 1.0;
        }
    } else if (selectedRow == 0) {
        // Scrolled by 13 of the 26 points, the part is at 0.5.
        part.alpha = 1.0 - scrollY / kRowHeight;
        if (scrollY == 0)
            part.drawingY = 0.0;
    }
    return part;
}

HVDataSelectionHighlightPlacement::TopStrip HVDataSelectionHighlightPlacement::topStrip(int row0Vector,
                                                                                      bool row0Selected)
{
    // A vector of 501000 leaves 1000 and does not count as drawn selected; 501001 does.
    const bool drawnSelected = row0Vector % 500000 > 1000;
    if (drawnSelected)
        return row0Selected ? TopStrip::BevelAndBand : TopStrip::BevelOnly;
    return row0Selected ? TopStrip::DarkLine : TopStrip::LightLine;
}

HVDataSelectionHighlightPlacement::TierBands HVDataSelectionHighlightPlacement::tierBands(int tier, int width)
{
    TierBands bands;
    const int x0 = kTierIndent * (tier - 1) + 1;
    // The other platform's view was unflipped: its y 50..52 (top of the selected row) is
    // 26..28 here, its 27..29 (just above the row's bottom) is 49..51.
    bands.top = QRect(x0, 26, width - x0 - 1, 2);
    bands.bottom = QRect(x0, 49, width - x0 - 1, 2);
    // At width 300 the bar covers x 296 to 298, ending level with both bands.
    bands.rightBar = QRect(width - 4, 26, 3, 25);
    bands.imageX = kTierIndent * (tier - 2);
    return bands;
}
