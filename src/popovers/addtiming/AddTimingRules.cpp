/*
 * Pure functions that decide what the add-timing popover accepts and stores, working only on the
 * values passed in.
 */
#include "popovers/addtiming/AddTimingRules.h"

#include "util/dates/DateAdditions.h"

namespace AddTimingRules {

bool dateIsValid(Date start, Date now)
{
    return DateAdditions::isBetweenDate(start, Date::referenceDate(), now.addingTimeInterval(kLatestAhead));
}

bool addEnabled(bool hasTask, double durationInSeconds, bool dateIsValid)
{
    return hasTask && durationInSeconds > 0 && dateIsValid;
}

QString noteToStore(const QString& text)
{
    return text.trimmed().isEmpty() ? QString() : text;
}

Times timesOnDay(Date day, Date start, double durationInSeconds)
{
    // A 09:15 start with 5400 seconds, moved to 3 June, becomes 09:15 to 10:45 that day.
    const Date moved = DateAdditions::dateWithYearMonthDayOfNSDate(start, day);
    return {moved, moved.addingTimeInterval(durationInSeconds)};
}

} // namespace AddTimingRules
