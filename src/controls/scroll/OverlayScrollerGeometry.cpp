/*
 * Converts between scroll values and knob positions along a track, in both directions, and turns a
 * position into the rectangle to draw.
 */
#include "controls/scroll/OverlayScrollerGeometry.h"

#include <algorithm>
#include <cmath>

namespace OverlayScrollerGeometry {

KnobPart knobPart(double trackLength, int minimum, int maximum, int pageStep, int value)
{
    // Subtracting as doubles keeps extreme int ranges from overflowing.
    const double range = double(maximum) - double(minimum);
    if (range <= 0 || trackLength <= 0)
        return {};
    const double content = range + std::max(0, pageStep);
    // Track 200, range 0 to 300 and page 100 give 200 * 100 / 400 = 50; value 150 then starts the
    // knob at 150 * 0.5 = 75.
    double length = trackLength * std::max(0, pageStep) / content;
    // On a track shorter than the minimum the lower bound shrinks too, as std::clamp needs low <=
    // high.
    length = std::clamp(length, std::min(kMinimumKnobLength, trackLength), trackLength);
    const double fraction = std::clamp((double(value) - minimum) / range, 0.0, 1.0);
    return {(trackLength - length) * fraction, length};
}

int valueForKnobStart(double knobStart, double trackLength, double knobLength, int minimum, int maximum)
{
    const double travel = trackLength - knobLength;
    if (travel <= 0 || maximum <= minimum)
        return minimum;
    const double fraction = std::clamp(knobStart / travel, 0.0, 1.0);
    return minimum + int(std::lround(fraction * (double(maximum) - minimum)));
}

QRectF verticalKnobRect(const KnobPart& part, double inset)
{
    return {inset, part.start + 1, 6, part.length - 2};
}

QRectF horizontalKnobRect(const KnobPart& part) { return {part.start + 0.5, 6.5, part.length - 2, 6}; }

} // namespace OverlayScrollerGeometry
