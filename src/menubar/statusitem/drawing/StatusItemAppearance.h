// The status item's three designs and what each loads: the text attributes it measures and
// draws with and the names of the images it draws. Pure functions of the item's flags, so
// the choices are tested as data; the artwork behind the names is StatusItemArtwork.
//
// The structs here are these functions' plain results and stay with them.
#pragma once

#include "util/text/TextAttributes.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

// Decided anew at each use from the item's flags.
enum class StatusItemDesign {
    Coloured,  // a time or the name is shown, neither the simple design nor a dark desktop
    Plain,     // a time or the name is shown, the simple design or a dark desktop
    IconOnly,  // neither a time nor the name is shown
};

struct StatusItemFonts
{
    TextAttributes textAttrs;
    TextAttributes textMonospaceAttrs;
    TextAttributes textSmallAttrs;  // the count of the badge
    TextAttributes lightTextAttrs;
    TextAttributes lightTextMonospaceAttrs;
    TextAttributes lightTextSmallAttrs;
    // The placeholder dashes of the coloured design; none in the other designs.
    std::optional<TextAttributes> dashAttrs;
    std::optional<TextAttributes> lightDashAttrs;
};

// The pointer that turns over the clock while a timer runs and the animation is on.
struct StatusItemPointer
{
    QRectF frame;  // in the item's coordinates (origin at the bottom left)
    bool darkMode = false;
};

// Image names; an empty name is no image.
struct StatusItemImages
{
    QString image;            // not running
    QString alternateImage;   // running
    QString circleImage;      // base of the count badge
    QString lightImage;       // the variants on a highlighted light bar
    QString lightAlternateImage;
    QString lightCircleImage;
    std::optional<StatusItemPointer> pointer;
};

namespace StatusItemAppearance {

// The colours of the texts.
QColor darkText();    // black at 0.69
QColor lightText();   // white at 0.9
QColor green();
QColor yellow();

// The gradient of the coloured design's background: from the first colour to the second.
QColor fillGradientStart();
QColor fillGradientEnd();

// The colour of a highlighted item (the desktop's selected-menu-item colour).
QColor highlightColour();
// The bar behind the item in the strip: a light or a dark bar.
QColor barColour(bool darkMode);

StatusItemDesign design(bool showTime, bool showTaskName, bool isSimpleStatusItem, bool isDarkMode);

StatusItemFonts fonts(StatusItemDesign design, bool isSimpleStatusItem, bool isDarkMode);

// The images of `design`; names the table leaves unchanged keep their value in `previous`.
StatusItemImages images(StatusItemDesign design, bool animatePointer, bool isDarkMode,
                        const StatusItemImages& previous = {});

} // namespace StatusItemAppearance
