/*
 * Derives the mark's and the shadow's colour from a dot's fill, converting to RGB first so that a
 * fill given in another model, such as HSV, is weighed by the same channels.
 */
#include "timings/data/TimingsIndicatorLook.h"

#include "util/colours/HVColorManager.h"

#include <cmath>

double TimingsIndicatorLook::perceivedBrightness(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const double r = rgb.redF();
    const double g = rgb.greenF();
    const double b = rgb.blueF();
    return std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
}

QColor TimingsIndicatorLook::notesMarkColor(const QColor& fill)
{
    const HVColorManager& colors = HVColorManager::sharedColorManager();
    // Pure green gives sqrt(0.691), about 0.83, and so the dark text; pure red gives about 0.49
    // and the tier colour.
    return perceivedBrightness(fill) > kMarkBrightnessLimit ? colors.darkText() : colors.dataSelectionTier1Color();
}

QColor TimingsIndicatorLook::shadowColor(const QColor& fill)
{
    const QColor a = fill.toRgb();
    const QColor b = QColor::fromRgbF(0.2307f, 0.2047f, 0.0414f, 0.7f);
    // An opaque fill ends at alpha 1 + (0.7 - 1) * 0.6 = 0.82.
    const auto mix = [](double x, double y) { return float(x + (y - x) * 0.6); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}
