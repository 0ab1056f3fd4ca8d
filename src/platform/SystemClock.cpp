/*
 * Reads the system time in whole milliseconds and turns it into seconds.
 */
#include "platform/SystemClock.h"

#include <QDateTime>

Date SystemClock::now() const
{
    return Date::fromTimeIntervalSince1970(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}
