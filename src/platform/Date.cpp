/*
 * Converts to and from QDateTime through milliseconds since 1970.
 */
#include "platform/Date.h"

#include <cmath>

Date Date::fromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return Date();
    return fromTimeIntervalSince1970(double(dt.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toQDateTime(const QTimeZone& zone) const
{
    // The cast alone would truncate, turning 1.9999 ms into 1.
    const double ms = std::round(timeIntervalSince1970() * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), zone);
}
