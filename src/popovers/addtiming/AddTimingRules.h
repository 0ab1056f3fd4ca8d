// The add-timing popover's decisions, apart from its widgets: the days a timing may be
// added on, when Add is enabled, which note is stored, and where a day change puts the
// times. Main thread or any thread (pure).
#pragma once

#include "platform/Date.h"

#include <QString>

namespace AddTimingRules {

// How far ahead of now a timing may start: 730 days.
inline constexpr double kLatestAhead = 730.0 * 86400.0;

// The start lies between 2001-01-01 00:00:00 GMT and now + 730 days, both included.
bool dateIsValid(Date start, Date now);
// Add needs a task, a positive duration and a valid day.
bool addEnabled(bool hasTask, double durationInSeconds, bool dateIsValid);
// The note to store: the text as typed when anything but spaces and line breaks is left
// after trimming both ends, else none (an empty string).
QString noteToStore(const QString& text);

struct Times
{
    Date start;
    Date end;
};
// The day picker moved to `day`: the start keeps its time of day on that day, the end
// follows by the duration.
Times timesOnDay(Date day, Date start, double durationInSeconds);

} // namespace AddTimingRules
