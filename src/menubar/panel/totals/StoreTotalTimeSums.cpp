/*
 * Answers the fields' questions about tracked time by turning a period code into a range of days
 * and handing it to the timing-set and timing queries. Finished and running time are kept strictly
 * apart, so that a caller can cache the first and add the second. Codes that name no bounded
 * period are summed over all time, and storedSecondsReady() follows the same division.
 */
#include "menubar/panel/totals/StoreTotalTimeSums.h"

#include "menubar/panel/totals/TotalTimePeriods.h"

#include "model/queries/HVModes.h"
#include "model/queries/HVTotalsOptions.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/dates/DateAdditions.h"

StoreTotalTimeSums::StoreTotalTimeSums(std::function<HVManagedObjectContext*()> context,
                                       std::function<int()> newDayHour)
    : m_context(std::move(context)), m_newDayHour(std::move(newDayHour))
{}

double StoreTotalTimeSums::storedSeconds(qint64 period, bool excludeArchived)
{
    // An empty function and a null context are treated alike: the sum is 0.
    HVManagedObjectContext* c = m_context ? m_context() : nullptr;
    if (!c)
        return 0;
    const qint64 h = m_newDayHour ? m_newDayHour() : 0;
    // Running timings are left out because the caller adds runningSeconds() on top; including them
    // here would count them twice.
    const HVTotalsOptions options{.excludingArchivedTasks = excludeArchived, .excludingRunningTimings = true};
    using namespace DateAdditions;
    switch (period) {
    case TotalTimePeriods::kThisYear:
        return HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(hvDateFirstDayOfCurrentYearWithHourCutoff(h),
                                                                 hvDateLastDayOfCurrentYearWithHourCutoff(h), options, c);
    case TotalTimePeriods::kThisMonth: {
        const HVDate first = hvDateFirstDayOfCurrentMonthWithHourCutoff(h);
        // The last day is part of the range, hence the - 1: a month of 30 days runs from first to
        // first + 29.
        const HVDate last = first + HVDate(numberOfDaysInCurrentMonthWithHourCutoff(h)) - 1;
        return HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(first, last, options, c);
    }
    case TotalTimePeriods::kThisWeek: {
        const HVDate first = hvDateFirstDayOfCurrentWeekWithHourCutoff(h);
        // Both ends count, so first + 6 makes seven days.
        return HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(first, first + 6, options, c);
    }
    case TotalTimePeriods::kToday:
        return HVCDTimingSet::getTotalTimeInSecondsForHVDate(hvDateTodayWithHourCutoff(h), options, c);
    default:
        return HVCDTimingSet::getTotalTimeInSecondsExcludingArchivedTasks(options, c);
    }
}

bool StoreTotalTimeSums::storedSecondsReady(qint64 period)
{
    HVManagedObjectContext* c = m_context ? m_context() : nullptr;
    // This must agree with the switch in storedSeconds(): a code outside the range from kThisYear
    // to kToday ends up in its default branch.
    const bool allTime = period < TotalTimePeriods::kThisYear || period > TotalTimePeriods::kToday;
    // Only the all-time sum waits for the history totals. Without a context the answer is ready
    // too, as storedSeconds() then returns 0 at once.
    return !c || !allTime || !c->historyTotals().isPending();
}

double StoreTotalTimeSums::runningSeconds(qint64 period, bool excludeArchived)
{
    HVManagedObjectContext* c = m_context ? m_context() : nullptr;
    if (!c)
        return 0;
    // A period without a menu-bar counterpart falls through to the full time of the running
    // timings.
    if (const auto menuBar = TotalTimePeriods::menuBarPeriod(period))
        return HVCDTiming::getTimeOfAllRunningTimingsForMenuBarCustomDuration(*menuBar, excludeArchived, c);
    return HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(excludeArchived, c);
}
