/*
 * Converts between x values and pixels and changes the scroll and zoom of the plot. The movers and
 * setScale() end in clampTranslation(), which keeps the translation between minimumTranslation()
 * and 0.
 */
#include "charts/engine/Viewport.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

double Viewport::columnWidth() const
{
    return columns > 0 ? scale * width() / double(columns) : 0.0;
}

double Viewport::minimumTranslation() const
{
    // A plot 400 wide with margins of 38 at scale 1 has a total of 476, so the lowest translation
    // is −76. The 0 keeps the clamp's bounds in order when the content is narrower than the plot.
    return std::min(0.0, width() - total());
}

double Viewport::pixelForX(double x) const
{
    return plot.left() + margin + translation + (x - lowX) * columnWidth();
}

double Viewport::xForPixel(double px) const
{
    const double w = columnWidth();
    if (w <= 0)
        return lowX;
    return lowX + (px - plot.left() - margin - translation) / w;
}

void Viewport::clampTranslation()
{
    if (!std::isfinite(translation))
        translation = 0;
    translation = std::clamp(translation, minimumTranslation(), 0.0);
}

void Viewport::moveViewToX(double x)
{
    if (!std::isfinite(x))
        return;
    // This is pixelForX(x) = plot.left() solved for the translation; x = lowX gives −margin.
    translation = -margin - (x - lowX) * columnWidth();
    clampTranslation();
}

void Viewport::translateBy(double dx)
{
    if (!std::isfinite(dx))
        return;
    translation += dx;
    clampTranslation();
}

bool Viewport::setScale(double s, double px)
{
    if (!std::isfinite(s) || s <= 0) {
        qWarning() << "Chart zoom refused: the factor" << s << "is not a finite number above 0";
        return false;
    }
    // The x under px has to be read before the scale changes. With the plot at 0, margin 38 and
    // columns of 60, pixel 98 is lowX + 1; at twice the scale the translation becomes 98 − 38 −
    // 120 = −60.
    const double x = xForPixel(px);
    scale = s;
    if (columnWidth() > 0)
        translation = px - plot.left() - margin - (x - lowX) * columnWidth();
    clampTranslation();
    return true;
}

double Viewport::maximumScale() const
{
    if (width() <= 0 || columns <= 0)
        return std::max(minimumScale, scale);
    // Ten columns in a plot 600 wide give 300 × 10 / 600 = 5. Never below minimumScale, or the
    // clamp in zoomBy() would get crossed bounds.
    return std::max(minimumScale, maximumColumnWidth * double(columns) / width());
}

bool Viewport::zoomBy(double factor, double px)
{
    if (!std::isfinite(factor) || factor <= 0)
        return false;
    const double s = std::clamp(scale * factor, minimumScale, maximumScale());
    if (s == scale || s <= 0)
        return false;
    const double before = translation;
    const double old = scale;
    setScale(s, px);
    return scale != old || translation != before;
}

bool Viewport::operator==(const Viewport& other) const
{
    // Compared number by number because QRectF's own == is approximate.
    return plot.x() == other.plot.x() && plot.y() == other.plot.y() && plot.width() == other.plot.width() &&
           plot.height() == other.plot.height() && margin == other.margin && scale == other.scale &&
           translation == other.translation && minimumScale == other.minimumScale &&
           maximumColumnWidth == other.maximumColumnWidth && verticalOffset == other.verticalOffset &&
           lowX == other.lowX && columns == other.columns;
}
