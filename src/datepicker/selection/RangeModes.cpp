#include "datepicker/selection/RangeModes.h"

#include "model/records/HVUserDefaults2.h"

namespace RangeModes {

bool apply(int segment, std::optional<HVDate> lastDay, HVDate today)
{
    switch (segment) {
    case 2:
        HVUserDefaults2::setTimeIntervalDuration(2);
        return true;
    case 1:
        HVUserDefaults2::setTimeIntervalDuration(1);
        HVUserDefaults2::setGeneralStartAndEndDate(HVUserDefaults2::customStartDate(), HVUserDefaults2::customEndDate());
        return true;
    case 0: {
        // The mode first: leaving mode 1 remembers the custom range before it is replaced.
        // Both ends are written here rather than through a day number passed as the mode,
        // which would read the first days of 1970 (and a missing last day) as modes.
        const HVDate day = lastDay.value_or(today);
        HVUserDefaults2::setTimeIntervalDuration(0);
        HVUserDefaults2::setGeneralStartAndEndDate(day, day);
        return true;
    }
    default:
        return false;
    }
}

int segmentForStoredMode(qint64 mode) { return mode >= 0 && mode <= 2 ? int(mode) : 2; }

} // namespace RangeModes
