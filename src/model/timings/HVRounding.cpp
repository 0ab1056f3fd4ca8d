/*
 * Snaps durations to the steps of a rounding code and splits a rounded timing over its days, with
 * roundedShare rounding the whole through roundDuration before dividing its steps.
 */
#include "model/timings/HVRounding.h"

#include <algorithm>
#include <cmath>

namespace HVRounding {

double roundDuration(double seconds, qint16 code)
{
    if (code < 101)
        return seconds;
    const int type = code / 100;
    const int minutes = code - type * 100;
    const double step = minutes * 60.0;
    if (minutes == 0 || type < 1 || type > 3)
        return seconds;
    switch (type) {
    case 1:
        return std::ceil(seconds / step) * step;
    case 2:
        return std::round(seconds / step) * step;
    default:
        return std::floor(seconds / step) * step;
    }
}

double partWithin(double start, double end, double dayStart, double dayEnd)
{
    // Written as negations so that a NaN bound also gives 0.
    if (!(start < dayEnd) || !(dayStart < end) || !(start < end))
        return 0.0;
    return std::min(dayEnd, end) - std::max(dayStart, start);
}

double roundedShare(double part, double whole, qint16 code)
{
    const int minutes = code - (code / 100) * 100;
    if (code < 100 || minutes < 1 || !(whole > 0.0))
        return part;
    const double rounded = roundDuration(whole, code);
    const double step = minutes * 60.0;
    // With code 115, a whole of 5000 seconds rounds to 5400, or 6 steps; a part of 2000 takes 0.4
    // of them, 2.4, and so gets 2 steps, 1800 seconds.
    return std::round(std::trunc(rounded / step) * (part / whole)) * step;
}

} // namespace HVRounding
