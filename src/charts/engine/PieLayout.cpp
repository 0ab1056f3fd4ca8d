/*
 * Lays out a pie and its legend, and finds the slice under a position. The legend comes first
 * because the height of its rows decides what is left for the circle; the slices then follow
 * clockwise from twelve o'clock, each starting where the one before ended. hitTest relies on that
 * rising order of start angles.
 */
#include "charts/engine/PieLayout.h"

#include "platform/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PieLayouts {

namespace {

constexpr double kSwatch = 8.0;
constexpr double kItemGap = 12.0;
constexpr double kRowGap = 4.0;
constexpr double kOutsideRoom = 24.0;

// The point at `angle` degrees clockwise from twelve o'clock, r from the centre.
QPointF onCircle(QPointF centre, double r, double angle)
{
    // Sine gives x and minus cosine gives y because screen y grows downward: 0 degrees is straight
    // above the centre, 90 directly to its right.
    const double rad = angle * std::numbers::pi / 180.0;
    return QPointF(centre.x() + r * std::sin(rad), centre.y() - r * std::cos(rad));
}

}  // namespace

PieLayout layout(const QList<PieSlice>& slices, const Legend& legend, const QFont& labelFont, const QColor& labelColor,
                 const QRectF& area, const TextMeasurer& measurer)
{
    PieLayout result;
    result.labelFont = labelFont;
    result.labelColor = labelColor;
    if (legend.shown && !legend.entries.isEmpty()) {
        const double lineHeight = measurer.lineHeight(legend.font);
        double x = area.left();
        int row = 0;
        // Sized once: grown item by item, a thousand items were copied to fresh memory a
        // dozen times (the main thread's page faults at the pie's first drawing).
        result.legend.reserve(legend.entries.size());
        for (const LegendEntry& e : legend.entries) {
            const double w = kSwatch + 4.0 + measurer.widthOfString(e.label, legend.font);
            // An item wider than the whole area stays at the start of its row, since wrapping it
            // would only leave an empty row. In an area from 0 to 100 with items 52 wide, the
            // second would start at 64 and end at 116, so it wraps.
            if (x > area.left() && x + w > area.right()) {
                x = area.left();
                ++row;
            }
            const double y = row * (lineHeight + kRowGap);
            result.legend.append({QRectF(x, y + (lineHeight - kSwatch) / 2.0, kSwatch, kSwatch), e.color,
                                  {QRectF(x + kSwatch + 4.0, y, w - kSwatch - 4.0, lineHeight), e.label, legend.font,
                                   legend.textColor}});
            x += w + kItemGap;
        }
        result.legendRows = row + 1;
        result.legendHeight = result.legendRows * (lineHeight + kRowGap);
        // The rows stand at the bottom of the area.
        const double top = area.bottom() - result.legendHeight;
        // The items were placed from y = 0 because the row count was not known yet. The extra gap
        // goes above the first row, so the last row ends exactly at the area's bottom.
        for (PieLegendItem& item : result.legend) {
            item.swatch.translate(0, top + kRowGap);
            item.text.rect.translate(0, top + kRowGap);
        }
    }
    const QRectF pieArea(area.left(), area.top(), area.width(), std::max(0.0, area.height() - result.legendHeight));
    result.centre = pieArea.center();
    // The room kept all round is for leaders and outside labels. An area of 200 by 148 gives 148 /
    // 2 - 24 = 50; a very small one gives 0, and no slices.
    result.radius = std::max(0.0, std::min(pieArea.width(), pieArea.height()) / 2.0 - kOutsideRoom);

    double total = 0;
    for (const PieSlice& s : slices)
        total += ChartValues::drawable(s.value);
    // The legend and centre are already set, so a pie without values still shows its legend.
    // Leaving here also keeps the division by total below from dividing by zero.
    if (total <= 0 || result.radius <= 0)
        return result;
    const double lineHeight = measurer.lineHeight(labelFont);
    double angle = 0;
    result.slices.reserve(slices.size());
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const double v = ChartValues::drawable(slices.at(i).value);
        if (v <= 0)
            continue;
        PieSliceLayout slice;
        // Slices without a drawable value are skipped, so a position in result.slices can differ
        // from the one in the input; the index keeps the latter.
        slice.index = i;
        slice.startAngle = angle;
        // Values 1, 1 and 2 give sweeps of 90, 90 and 180 degrees.
        slice.sweep = v / total * 360.0;
        slice.color = slices.at(i).color;
        slice.label = ChartMarkers::stripSmallSlice(slices.at(i).label, &slice.outside);
        angle += slice.sweep;
        if (!slice.label.isEmpty()) {
            const double mid = slice.startAngle + slice.sweep / 2.0;
            const double w = measurer.widthOfString(slice.label, labelFont);
            if (slice.outside) {
                const QPointF from = onCircle(result.centre, result.radius, mid);
                const QPointF to = onCircle(result.centre, result.radius + 10.0, mid);
                slice.leader = QLineF(from, to);
                const bool right = to.x() >= result.centre.x();
                // The text starts 2 beyond the leader's end and runs away from the pie: on the
                // left side its width is subtracted so that its right edge meets the leader.
                slice.labelRect = QRectF(right ? to.x() + 2.0 : to.x() - 2.0 - w, to.y() - lineHeight / 2.0, w, lineHeight);
            } else {
                const QPointF at = onCircle(result.centre, result.radius * 0.65, mid);
                slice.labelRect = QRectF(at.x() - w / 2.0, at.y() - lineHeight / 2.0, w, lineHeight);
            }
        }
        result.slices.append(slice);
    }
    return result;
}

namespace {

// The relative luminance of a colour (sRGB, 0 black to 1 white).
double luminance(const QColor& color)
{
    // The channels are made linear before they are weighted; the weights add up to 1, so white
    // gives 1.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// The contrast ratio of two luminances (1 to 21).
double contrast(double a, double b)
{
    // Ordering the two makes the arguments interchangeable, and 0.05 keeps the divisor above zero
    // for black: white against black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

QColor labelColorOn(const QColor& slice, const QColor& labelColor)
{
    const double background = luminance(slice);
    const QColor light(Qt::white);
    // On a tie the given label colour stays.
    return contrast(background, luminance(labelColor)) >= contrast(background, luminance(light)) ? labelColor : light;
}

std::optional<qsizetype> hitTest(const PieLayout& layout, QPointF point)
{
    const double dx = point.x() - layout.centre.x();
    const double dy = point.y() - layout.centre.y();
    if (layout.slices.isEmpty() || std::hypot(dx, dy) > layout.radius)
        return std::nullopt;
    // The arguments are arranged to undo onCircle, giving degrees clockwise from the top. A point
    // directly left of the centre gives -90, which becomes 270 below.
    double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360.0;
    // The slice hit is the last one starting at or before the angle: with starts 0, 90 and 180, an
    // angle of 120 stops at 180 and the one before it is taken.
    const auto it = std::upper_bound(layout.slices.begin(), layout.slices.end(), angle,
                                     [](double a, const PieSliceLayout& s) { return a < s.startAngle; });
    if (it == layout.slices.begin())
        return std::nullopt;
    return (it - 1)->index;
}

}  // namespace PieLayouts
