// The range modes of the date picker: 0 last day, 1 custom range, 2 all time. Choosing one
// rewrites the stored range through HVUserDefaults2:
//   0: both ends on the last day with data (today, by the new-day hour, while no data span
//      is known) and mode 0;
//   1: mode 1 and the remembered custom range ("HVCustomStartDate"/"HVCustomEndDate"; an
//      inverted one reads as today);
//   2: mode 2, the all-time range and the picker's all-selected flag.
// Leaving mode 1 remembers the custom range (HVUserDefaults2::setTimeIntervalDuration).
// Any other segment changes nothing. Main thread.
#pragma once

#include "util/dates/HVDate.h"

#include <optional>

namespace RangeModes {

// Writes the stored values of `segment`; `lastDay` is the last day with data (nullopt when
// not known), `today` the day to use without one. Returns whether the segment was one of
// the three.
bool apply(int segment, std::optional<HVDate> lastDay, HVDate today);

// The segment the control shows for a stored mode: the mode itself for 0 to 2, all time
// (the default) for anything else.
int segmentForStoredMode(qint64 mode);

} // namespace RangeModes
