/*
 * Works out a column index from the axis value and minX, then looks the text up under a bounds
 * check.
 */
#include "charts/data/HVXAxisChartValueFormatter.h"

#include <cmath>

QString HVXAxisChartValueFormatter::stringForValue(double value) const
{
    const double d = value - m_minX;
    // 2^63: the first double beyond a signed 64-bit integer.
    constexpr double kLimit = 9223372036854775808.0;
    // Tested before the cast, because converting a double outside the integer's range is undefined
    // behaviour.
    if (!std::isfinite(d) || d >= kLimit || d < -kLimit)
        return QString();
    const qint64 i = qint64(std::trunc(d));
    if (i < 0 || i >= m_labelArray.size())
        return QString();
    return m_labelArray.at(i);
}
