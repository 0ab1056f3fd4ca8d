/*
 * Builds the one set of colours, gradients, paths, fonts and text attributes that drawing code
 * reads. The first call of sharedColorManager runs the constructor, which fills the fields by way
 * of the small helpers above it; from then on callers get only const access. Some fields are made
 * from earlier ones, so the order of assignments in the constructor matters. The separator font is
 * separate: hvFontFamily loads it on its first use and keeps the family name for later calls.
 */
#include "util/colours/HVColorManager.h"

#include <QDebug>
#include <QFontDatabase>

#include <mutex>

namespace {

QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor white(double w, double a = 1.0)
{
    return rgb(w, w, w, a);
}

// The radius is the same in both directions and in the units of the rectangle, not a percentage of
// its size.
QPainterPath roundedRect(double x, double y, double w, double h, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

// One colour with its alpha changing along the stops.
QGradientStops fading(const QColor& color, std::initializer_list<std::pair<double, double>> stops)
{
    // Each stop gets its own copy of the colour with the alpha replaced, so an alpha already in
    // the given colour has no effect. Locations and alphas both run from 0 to 1.
    QGradientStops result;
    for (const auto& [location, alpha] : stops) {
        QColor c = color;
        c.setAlphaF(float(alpha));
        result.append({location, c});
    }
    return result;
}

TextAttributes attributes(const QFont& font, const QColor& foreground = QColor(),
                          std::optional<ParagraphStyle> paragraph = std::nullopt)
{
    TextAttributes a;
    a.charFormat.setFont(font);
    // An invalid colour, the default, leaves the foreground unset in the format instead of setting
    // it to black.
    if (foreground.isValid())
        a.charFormat.setForeground(foreground);
    a.paragraphStyle = paragraph;
    return a;
}

ParagraphStyle maximumLineHeight(double height)
{
    // Sets only the upper limit; the other members keep the defaults of ParagraphStyle.
    ParagraphStyle style;
    style.maximumLineHeight = height;
    return style;
}

} // namespace

const HVColorManager& HVColorManager::sharedColorManager()
{
    // Threads that arrive during the first call wait until the constructor has finished, so none
    // sees a half-filled object. The constructor asks Qt for the system font, so the application
    // object must exist before the first call.
    static std::once_flag once;
    static const HVColorManager* shared = nullptr;
    std::call_once(once, [] { shared = new HVColorManager(); }); // lives to the end of the process
    return *shared;
}

// A design size of 11 becomes 8.25 points and 9.5 becomes 7.125, hence the floating-point setter.
// Family and style come from the desktop's general font; only size and weight are replaced.
QFont HVColorManager::uiFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A design size is in pixels; Qt's points are 1/72 inch at 96 pixels per inch.
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QString HVColorManager::hvFontFamily()
{
    static std::once_flag once;
    static QString family;
    // The font is registered once and never removed, so the family name stays usable. A failed
    // load is not tried again: the fallback family is kept for the rest of the process.
    std::call_once(once, [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Symbola.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            // The user-interface font draws the separators then, or the font fallback does.
            qWarning("The bundled separator font could not be loaded");
            family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        } else {
            family = families.first();
        }
    });
    // Read without a lock, because nothing writes the name after call_once has returned.
    return family;
}

QFont HVColorManager::hvFont(double size)
{
    QFont font(hvFontFamily());
    font.setPointSizeF(size * 72.0 / 96.0);
    return font;
}

QColor HVColorManager::blend(const QColor& base, double fraction, const QColor& other)
{
    // A fraction of 0 gives the base and 1 the other colour. The fraction is not clamped, so
    // callers keep it between those two.
    const auto mix = [fraction](float a, float b) { return float(a + (b - a) * fraction); };
    return QColor::fromRgbF(mix(base.redF(), other.redF()), mix(base.greenF(), other.greenF()),
                            mix(base.blueF(), other.blueF()), mix(base.alphaF(), other.alphaF()));
}

HVColorManager::HVColorManager()
{
    // The text colours must be set before the date picker attributes below, which copy them.
    m_menuBarBackground = rgb(0.1544, 0.1691, 0.1809);
    m_darkText = rgb(0.224, 0.224, 0.224);
    m_lightText = rgb(0.42, 0.42, 0.42);
    m_datePickerSelectionDark = rgb(0.6803, 0.6194, 0.6307);
    m_datePickerSelectionLight = rgb(0.7973, 0.734, 0.7457);
    // The radius 8 is half the height 16, so the ends are half circles. The plain shape spans x
    // from 2 to 29; the left one runs on to 38, and the right one starts at -8 and also ends at
    // 29.
    m_datePickerSelectionRoundedRectLeft = roundedRect(2, 10, 36, 16, 8);
    m_datePickerSelectionRoundedRectRight = roundedRect(-8, 10, 37, 16, 8);
    m_datePickerSelectionRoundedRect = roundedRect(2, 10, 27, 16, 8);
    m_datePickerFontAttrsDark = attributes(uiFont(11), m_darkText);
    m_datePickerFontAttrsLight = attributes(uiFont(11), m_lightText);
    m_outOfFocusTint = rgb(0.2695, 0.2355, 0.0483, 0.15);
    m_outOfFocusColor = rgb(0.8521, 0.8384, 0.7865);
    m_bevelSeparatorDark = rgb(0.3186, 0.2872, 0.2001, 0.47);
    m_bevelSeparatorMedium = rgb(0.2695, 0.2355, 0.0483, 0.23);
    m_bevelSeparatorLight = rgb(0.2695, 0.2355, 0.0483, 0.19);
    m_bevelSeparatorOverOutOfFocusDark = rgb(0.6323, 0.6124, 0.5535);
    m_separatorOverOutOfFocusLight = rgb(0.7826, 0.7719, 0.6894);
    m_bevelSaperatorOverOutOfFocus =
        fading(rgb(0.2695, 0.2356, 0.0483), {{0.0, 0.2}, {0.5, 0.06}, {1.0, 0.0}});
    m_minimalShadow = fading(rgb(0.2695, 0.2356, 0.0483), {{0.0, 0.115}, {0.5, 0.035}, {1.0, 0.0}});
    m_bottomContentBorderSeparatorDark = rgb(0, 0, 0, 0.2);
    m_dataSelectionTier1Color = rgb(0.9694, 0.9652, 0.9561);
    m_dataSelectionTier2Color = rgb(0.9253, 0.9241, 0.9012);
    m_dataSelectionTier3Color = rgb(0.9195, 0.9106, 0.8834);
    m_mainWindowBackgroundColor = rgb(0.9694, 0.9652, 0.9561);
    m_dataDisplayFadingLine = fading(rgb(0.7555, 0.7556, 0.7555), {{0.0, 1.0}, {0.5, 1.0}, {1.0, 0.0}});
    // Written out stop by stop because the colour changes along with the alpha, while fading
    // varies only the alpha of a single colour.
    m_popoverFadingLine = {{0.0, rgb(0.7792, 0.7793, 0.7791, 0.0)},
                           {0.25, rgb(0.815, 0.8151, 0.8149, 1.0)},
                           {0.75, rgb(0.815, 0.8151, 0.8149, 1.0)},
                           {1.0, rgb(0.7792, 0.7793, 0.7791, 0.0)}};
    // Fades in over the first third, stays solid over the middle one and fades out over the last.
    m_preferencesFadingLineDark = fading(white(0.7555), {{0.0, 0.0}, {0.333, 1.0}, {0.666, 1.0}, {1.0, 0.0}});
    m_preferencesFadingLineLight = fading(white(0.96), {{0.0, 0.0}, {0.333, 1.0}, {0.666, 1.0}, {1.0, 0.0}});
    m_lightStatusbarLine = white(0.9497, 0.18);
    m_noteBackgroundColor = rgb(0.978627, 0.966863, 0.864902);

    m_rotateAnimation.keyPath = QByteArrayLiteral("transform.rotation");
    // From 0 to 2 pi is one full turn, so the end position looks the same as the start and a
    // repeated run shows no jump.
    m_rotateAnimation.fromValue = 0.0f;
    m_rotateAnimation.toValue = 6.2831855f;
    m_rotateAnimation.duration = 2.0;
    m_rotateAnimation.removedOnCompletion = true;
    m_rotateAnimation.fillsForwards = true;
    m_rotateAnimation.autoreverses = false;
    m_rotateAnimation.repeatCount = -1;

    // The data displays' font stands in for the other platform's "HelveticaNeue".
    const QColor dataText = white(0.25);
    m_regularDataDisplayTextDictionary = attributes(uiFont(11), dataText);
    ParagraphStyle centredTight;
    centredTight.alignment = Qt::AlignHCenter;
    centredTight.lineSpacing = 0;
    centredTight.lineHeightMultiple = 0.85;
    m_regularDataDisplayTextCenterAlignedDictionary = attributes(uiFont(11), dataText, centredTight);
    m_regularDataDisplayTextColor = dataText;
    m_regularDataDisplayTextFont = uiFont(11);
    m_smallDataDisplayTextDictionary = attributes(uiFont(9), dataText);

    m_taskPopupFontAttrs = attributes(uiFont(11), white(0.29), maximumLineHeight(13));
    m_statusBarFontAttrs = attributes(uiFont(12), rgb(0.1822, 0.1822, 0.1822));
    ParagraphStyle note;
    // Equal limits fix the line height at 22, whatever height the font itself asks for.
    note.minimumLineHeight = 22;
    note.maximumLineHeight = 22;
    note.lineSpacing = 1;
    m_noteFontAttrs = attributes(uiFont(13), white(0.29), note);
    m_popoverTaskFontAttrs = attributes(uiFont(13, QFont::Bold), white(0.29), maximumLineHeight(17));
    m_mousePointerLabelFontAttrs = attributes(uiFont(9.5), rgb(1, 1, 1));
    m_searchFieldPlaceholder = attributes(uiFont(11), white(0.49));

    ParagraphStyle centred;
    centred.alignment = Qt::AlignHCenter;
    const QColor black = rgb(0, 0, 0);
    // Both need m_bevelSeparatorOverOutOfFocusDark, set above. Its red of 0.6323 becomes about
    // 0.506 after 20 percent towards black and about 0.348 after 45 percent; alpha stays 1.
    const QColor roundingLight = blend(m_bevelSeparatorOverOutOfFocusDark, 0.2, black);
    const QColor roundingDark = blend(m_bevelSeparatorOverOutOfFocusDark, 0.45, black);
    m_dataSelectionRoundingLightFontAttrs = attributes(uiFont(9, QFont::Medium), roundingLight, centred);
    m_dataSelectionRoundingDarkFontAttrs = attributes(uiFont(9, QFont::Medium), roundingDark, centred);
    m_dataSelectionRoundingLargeLightFontAttrs = attributes(uiFont(10, QFont::Medium), roundingLight, centred);
    m_dataSelectionRoundingLargeDarkFontAttrs = attributes(uiFont(10, QFont::Medium), roundingDark, centred);
}
