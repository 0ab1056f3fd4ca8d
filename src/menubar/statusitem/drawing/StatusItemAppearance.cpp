/*
 * Turns the item's flags into a design, and the design into fonts, colours and image names.
 * `design` comes first, since `fonts` and `images` branch on its result; nothing is stored between
 * calls. The one input that carries earlier state is `previous`, from which `images` starts, so a
 * caller that passes its last result keeps the names a branch does not set.
 */
#include "menubar/statusitem/drawing/StatusItemAppearance.h"

#include "util/colours/HVColorManager.h"

namespace StatusItemAppearance {

namespace {

// Components run from 0 to 1: the green below, 0.258824, 0.662745, 0.239216, is 66, 169, 61 out of
// 255.
QColor calibrated(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

TextAttributes attributes(const QFont& font, const QColor& colour)
{
    TextAttributes a;
    a.charFormat.setFont(font);
    a.charFormat.setForeground(colour);
    return a;
}

} // namespace

QColor darkText() { return calibrated(0, 0, 0, 0.69); }
QColor lightText() { return calibrated(1, 1, 1, 0.9); }
QColor green() { return calibrated(0.258824, 0.662745, 0.239216); }
QColor yellow() { return calibrated(0.866667, 0.886275, 0.333333, 0.9); }
QColor fillGradientStart() { return calibrated(0.2517, 0.2549, 0.2548); }
QColor fillGradientEnd() { return calibrated(0.0906, 0.101, 0.1034); }

QColor highlightColour()
{
    return QColor(48, 120, 210);
}

QColor barColour(bool darkMode)
{
    return darkMode ? QColor(38, 38, 40) : QColor(232, 232, 232);
}

StatusItemDesign design(bool showTime, bool showTaskName, bool isSimpleStatusItem, bool isDarkMode)
{
    // This test comes first, so an item without time and name is IconOnly even when it is simple
    // or dark.
    if (!showTime && !showTaskName)
        return StatusItemDesign::IconOnly;
    return isSimpleStatusItem || isDarkMode ? StatusItemDesign::Plain : StatusItemDesign::Coloured;
}

StatusItemFonts fonts(StatusItemDesign design, bool isSimpleStatusItem, bool isDarkMode)
{
    const bool coloured = design == StatusItemDesign::Coloured;
    const QFont text = HVColorManager::uiFont(coloured ? 10 : 11);
    // The desktop's font draws its digits at one width, as a monospaced-digit font would.
    const QFont monospace = HVColorManager::uiFont(coloured ? 10 : 11, QFont::Normal);
    // Only the coloured design makes the badge's count smaller than its other texts, 8.5 against
    // 10; elsewhere all are 11.
    const QFont small = coloured ? HVColorManager::uiFont(8.5, QFont::Medium) : HVColorManager::uiFont(11);

    StatusItemFonts f;
    f.textAttrs = attributes(text, darkText());
    f.textMonospaceAttrs = attributes(monospace, darkText());
    f.textSmallAttrs = attributes(small, isDarkMode ? lightText() : green());
    f.lightTextAttrs = attributes(text, lightText());
    f.lightTextMonospaceAttrs = attributes(monospace, lightText());
    f.lightTextSmallAttrs = attributes(small, yellow());
    // In the other designs both dash attributes stay empty, so a reader needs a fallback, as the
    // drawing has with value_or.
    if (!isSimpleStatusItem && !isDarkMode && coloured) {
        const QFont dash = HVColorManager::uiFont(9);
        f.lightDashAttrs = attributes(dash, lightText());
        f.dashAttrs = attributes(dash, darkText());
    }
    return f;
}

StatusItemImages images(StatusItemDesign design, bool animatePointer, bool isDarkMode, const StatusItemImages& previous)
{
    StatusItemImages i = previous;
    // A pointer is never carried over from `previous`; without this reset it would stay after the
    // animation is switched off.
    i.pointer.reset();
    if (design == StatusItemDesign::Coloured) {
        i.image = QStringLiteral("HVStatusItemRed");
        i.circleImage = QStringLiteral("HVStatusItemCircleGreen");
        // With the animation on, the running image is a bare ring, because the turning pointer
        // supplies the hand; otherwise it is a clock with its own hands.
        i.alternateImage = animatePointer ? i.circleImage : QStringLiteral("HVStatusItemGreen");
        i.lightImage.clear();
        i.lightAlternateImage.clear();
        // The pointer's layer sits at (6, 6) in this frame, so it turns about (13, 11), the middle
        // of the 15-point icon drawn at (5.5, 3.5).
        if (animatePointer)
            i.pointer = StatusItemPointer{QRectF(7, 5, 13, 13), false};
        return i;
    }
    // Plain and IconOnly share everything from here on. With the animation on, `circleImage` is
    // left as it was in `previous`; the drawing shows no count badge in that case.
    if (isDarkMode) {
        i.image = QStringLiteral("HVStatusItemFullOffWhiteNew");
        i.lightImage.clear();
        if (animatePointer) {
            i.alternateImage = QStringLiteral("HVStatusItemFullCircleWhiteNew");
            i.pointer = StatusItemPointer{QRectF(4, 2, 17, 17), true};
        } else {
            i.circleImage = QStringLiteral("HVStatusItemFullCircleWhiteNew");
            i.alternateImage = QStringLiteral("HVStatusItemFullOnWhiteNew");
            i.lightCircleImage.clear();
            i.lightAlternateImage.clear();
        }
        return i;
    }
    i.image = QStringLiteral("HVStatusItemFullOffNew");
    i.lightImage = QStringLiteral("HVStatusItemFullOffWhiteNew");
    if (animatePointer) {
        i.alternateImage = QStringLiteral("HVStatusItemFullCircleNew");
        i.pointer = StatusItemPointer{QRectF(4, 2, 17, 17), false};
    } else {
        i.circleImage = QStringLiteral("HVStatusItemFullCircleOnNew");
        i.alternateImage = QStringLiteral("HVStatusItemFullOnNew");
        i.lightCircleImage = QStringLiteral("HVStatusItemFullCircleWhiteNew");
        i.lightAlternateImage = QStringLiteral("HVStatusItemFullOnWhiteNew");
    }
    return i;
}

} // namespace StatusItemAppearance
