/*
 * Turns seconds into the bar and line charts' texts, choosing the value format by column width and
 * cutting axis values to whole hours.
 */
#include "charts/xy/HVXYChartValueFormatter.h"

#include "util/dates/NumberAdditions.h"

#include <cmath>

QString HVXYChartValueFormatter::stringForValue(double value) const
{
    // Written as a negation so that NaN gets the empty text too.
    if (!(value > 0))
        return QString();
    if (m_columnWidth > 55.0)
        return NumberAdditions::getStringRepresentationOfSeconds_hm_roundNearest(value);
    return NumberAdditions::getStringRepresentationOfSeconds_hmm_roundNearest(value);
}

QString HVYAxisChartValueFormatter::stringForValue(double value) const
{
    // 2^63: the first double beyond a signed 64-bit integer.
    constexpr double kLimit = 9223372036854775808.0;
    // Must come before the cast, which is undefined for values outside the integer's range; -2^63
    // itself still fits.
    if (!std::isfinite(value) || value >= kLimit || value < -kLimit)
        return QString();
    const qint64 seconds = qint64(std::trunc(value));
    return QString::number(seconds / 3600) + QLatin1Char('h');
}
