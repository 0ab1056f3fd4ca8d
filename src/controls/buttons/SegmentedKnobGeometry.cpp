/*
 * Pure arithmetic on widths and positions; segmentAtX and snapSegment do not limit their result to
 * the segment count.
 */
#include "controls/buttons/SegmentedKnobGeometry.h"

#include <algorithm>
#include <cmath>

namespace SegmentedKnob {

double segmentWidth(double controlWidth, int segmentCount)
{
    return segmentCount > 0 ? controlWidth / segmentCount : controlWidth;
}

int knobX(double controlWidth, int segmentCount, int index)
{
    const double s = segmentWidth(controlWidth, segmentCount);
    // At width 100 with 3 segments, index 1 gives 33, index 5 gives 66 and index -1 gives -33.
    const double x = index <= segmentCount - 1 ? s * index : controlWidth - s;
    return int(std::trunc(x));
}

double clampLocation(double location, double controlWidth, int segmentCount)
{
    const double high = controlWidth - segmentWidth(controlWidth, segmentCount);
    // std::clamp needs an upper bound no lower than the lower one, hence the max.
    return std::clamp(location, 0.0, std::max(0.0, high));
}

bool pressIsOnKnob(QPointF point, double location, double segmentWidth, double controlHeight)
{
    return point.x() >= location && point.x() < location + segmentWidth && point.y() >= 0
        && point.y() < controlHeight;
}

int segmentAtX(double x, double segmentWidth) { return int(std::floor(x / segmentWidth)); }

// With segments 40 wide, location 59 snaps to 1 and 60 to 2.
int snapSegment(double location, double segmentWidth) { return int(std::lround(location / segmentWidth)); }

} // namespace SegmentedKnob
