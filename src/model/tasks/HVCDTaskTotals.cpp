// A task's effective rounding and its time totals, summed over the timing sets of its
// leaves (the tasks without children, at most two tiers down).
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVHistoryTotals.h"
#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/timings/HVTimingSetDayIndex.h"
#include "model/timings/HVTimingSupport.h"

#include "util/dates/DateAdditions.h"
#include "util/dates/HVCalendar.h"

#include "platform/Clock.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

struct Range
{
    qint64 first;
    qint64 last;
    bool contains(qint64 day) const { return day >= first && day <= last; }
};

// The children as the store hands them out (no typed copy on the totals' path).
ObjectList childrenOf(const ManagedObject* task) { return HVCDTask::Keys::childTasks.objects(task); }

bool isArchivedTask(const ManagedObject* task) { return HVCDTask::Keys::isArchived.get(task); }

// The tasks whose sets count for `task`, skipping archived ones when asked.
QList<const HVCDTask*> leavesOf(const HVCDTask* task, bool excludeArchived)
{
    QList<const HVCDTask*> leaves;
    const ObjectList children = childrenOf(task);
    if (children.isEmpty()) {
        leaves.append(task);
        return leaves;
    }
    for (const ManagedObject* child : children) {
        if (excludeArchived && isArchivedTask(child))
            continue;
        const ObjectList grandchildren = childrenOf(child);
        if (grandchildren.isEmpty()) {
            leaves.append(static_cast<const HVCDTask*>(child));
            continue;
        }
        for (const ManagedObject* grandchild : grandchildren)
            if (!(excludeArchived && isArchivedTask(grandchild)))
                leaves.append(static_cast<const HVCDTask*>(grandchild));
    }
    return leaves;
}

// The days of a period cut by the new-day hour `h` in `calendar` at the clock's now (any
// other value than the named ones: today).
Range computedPeriodRange(HVPeriod period, int h, const Calendar& calendar)
{
    switch (period) {
    case HVPeriod::ThisWeek: {
        const qint64 first = DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(h, calendar);
        return {first, first + 6};
    }
    case HVPeriod::ThisMonth: {
        const qint64 first = DateAdditions::hvDateFirstDayOfCurrentMonthWithHourCutoff(h, calendar);
        return {first,
                first + qint64(DateAdditions::numberOfDaysInCurrentMonthWithHourCutoff(h, calendar)) - 1};
    }
    case HVPeriod::ThisYear:
        return {DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(h, calendar),
                DateAdditions::hvDateLastDayOfCurrentYearWithHourCutoff(h, calendar)};
    default: {
        const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(h, calendar);
        return {today, today};
    }
    }
}

// The period ranges, kept for the quarter hour of the clock they were computed in. A
// range depends on the local date and hour of now (and of now moved back by whole hours),
// which change only where the local time crosses a quarter hour: at moments that are
// whole quarter hours since 1970 when the zone's offset is a whole number of quarter
// hours, as every zone's is today. A quarter hour whose ends differ in offset, or an offset
// of another size, is not kept. The totals of every task ask for the same four ranges
// thousands of times in one refresh; each takes several conversions in the zone.
Range periodRange(HVPeriod period, int h)
{
    constexpr qint64 kQuarter = 900;
    struct Kept
    {
        qint64 quarter = 0;
        int h = -1;
        QTimeZone zone;
        std::optional<qint64> fixedOffset;
        int firstWeekday = 0;
        int minimumDays = 0;
        bool usable = false;
        std::array<std::optional<Range>, 4> ranges;
    };
    thread_local Kept kept;
    const Calendar calendar = HVCalendar::hvCalendar();
    const double seconds = Clock::shared().now().timeIntervalSince1970();
    const qint64 quarter = qint64(std::floor(seconds / double(kQuarter)));
    const size_t slot = period == HVPeriod::ThisWeek    ? 1
                        : period == HVPeriod::ThisMonth ? 2
                        : period == HVPeriod::ThisYear  ? 3
                                                        : 0;
    if (quarter != kept.quarter || h != kept.h || calendar.firstWeekday() != kept.firstWeekday ||
        calendar.minimumDaysInFirstWeek() != kept.minimumDays || calendar.fixedOffset() != kept.fixedOffset ||
        calendar.timeZone() != kept.zone) {
        kept = Kept();
        kept.quarter = quarter;
        kept.h = h;
        kept.zone = calendar.timeZone();
        kept.fixedOffset = calendar.fixedOffset();
        kept.firstWeekday = calendar.firstWeekday();
        kept.minimumDays = calendar.minimumDaysInFirstWeek();
        const int offset = calendar.offsetAtSecondsSince1970(quarter * kQuarter);
        kept.usable = offset % kQuarter == 0 &&
                      calendar.offsetAtSecondsSince1970(quarter * kQuarter + kQuarter - 1) == offset;
    }
    if (!kept.usable)
        return computedPeriodRange(period, h, calendar);
    if (!kept.ranges[slot])
        kept.ranges[slot] = computedPeriodRange(period, h, calendar);
    return *kept.ranges[slot];
}

// The task's total over the days of the current period, cut by its context's new-day hour.
double timeInCurrentPeriod(const HVCDTask* task, HVPeriod period, HVTotalsOptions options)
{
    const Range range = periodRange(period, HVTimingSupport::newDayHour(task->context()));
    return task->getTimeBetweenStartHVDate(range.first, range.last, options);
}

// The sum of `value` over the task's own timing sets.
template <class Value>
double sumOfSets(const HVCDTask* task, Value value)
{
    double total = 0.0;
    for (const HVCDTimingSet* set : task->timingSets())
        total += value(set);
    return total;
}

} // namespace

HVTimingSetDayIndex& HVCDTask::timingSetDayIndex() const
{
    if (!m_timingSetDayIndex)
        m_timingSetDayIndex = std::make_shared<HVTimingSetDayIndex>();
    return *m_timingSetDayIndex;
}

qint16 HVCDTask::getProperRounding() const
{
    // The tree is at most three tiers deep; the bound keeps a broken (circular) tree finite.
    const HVCDTask* task = this;
    for (int tier = 0; task && tier < 3; ++tier) {
        // An absent code reads as the default, -1: follow the parent.
        const qint16 code = task->rounding();
        if (code >= 0)
            return code;
        task = task->parentTask();
    }
    return 0;
}

double HVCDTask::getTimeBetweenStartHVDate(qint64 first, qint64 andEndHVDate, HVTotalsOptions options) const
{
    if (options.excludingArchivedTasks && isArchived())
        return 0.0;
    const bool rounding = HVTimingSupport::roundingEnabled(this);
    double total = 0.0;
    for (const HVCDTask* leaf : leavesOf(this, options.excludingArchivedTasks))
        total += leaf->timingSetDayIndex().totalBetween(leaf, first, andEndHVDate, rounding, options);
    return total;
}

double HVCDTask::getTimeTodayExcludingRunningTimings(bool excludeRunning) const
{
    return timeInCurrentPeriod(this, HVPeriod::Today, {.excludingRunningTimings = excludeRunning});
}

double HVCDTask::getTimeThisWeekExcludingRunningTimings(bool excludeRunning) const
{
    return timeInCurrentPeriod(this, HVPeriod::ThisWeek, {.excludingRunningTimings = excludeRunning});
}

double HVCDTask::getTimeThisMonthExcludingRunningTimings(bool excludeRunning) const
{
    return timeInCurrentPeriod(this, HVPeriod::ThisMonth, {.excludingRunningTimings = excludeRunning});
}

double HVCDTask::getTimeThisYearExcludingRunningTimings(bool excludeRunning) const
{
    return timeInCurrentPeriod(this, HVPeriod::ThisYear, {.excludingRunningTimings = excludeRunning});
}

double HVCDTask::getTimeForMenuBarCustomDuration(HVPeriod period, bool excludingArchivedTasks) const
{
    return timeInCurrentPeriod(this, period, {.excludingArchivedTasks = excludingArchivedTasks});
}

double HVCDTask::getAllTimeExcludingRunningTimings(bool excludeRunning) const
{
    // A leaf whose effective code rounds nothing has the same rounded and plain values, so
    // the running sums of either kind give what each set's totals value adds up to.
    const bool rounding = HVTimingSupport::roundingEnabled(this);
    double total = 0.0;
    for (const HVCDTask* leaf : leavesOf(this, false))
        total += leaf->timingSetDayIndex().totalOfAllDays(leaf, rounding, {.excludingRunningTimings = excludeRunning});
    return total;
}

double HVCDTask::getAllTimeExcludingArchivedDescendants() const
{
    const auto duration = [](const HVCDTask* task) { return task->timingSetDayIndex().totalOfAllDays(task, false, {}); };
    const QList<HVCDTask*> children = childTasks();
    if (children.isEmpty())
        return duration(this);
    double total = 0.0;
    for (const HVCDTask* child : children) {
        const QList<HVCDTask*> grandchildren = child->childTasks();
        if (grandchildren.isEmpty()) {
            if (!child->isArchived())
                total += duration(child);
            continue;
        }
        for (const HVCDTask* grandchild : grandchildren) {
            if (!grandchild->isArchived())
                total += duration(grandchild);
        }
    }
    return total;
}

double HVCDTask::getTimeConsideringArchivedStateBetweenStartHVDate(qint64 first, qint64 andEndHVDate,
                                                                   HVManagedObjectContext*) const
{
    return getTimeConsideringArchivedStateBetweenStartHVDate(first, andEndHVDate, false, HVTaskQueryState::current());
}

double HVCDTask::getTimeConsideringArchivedStateBetweenStartHVDate(qint64 first, qint64 andEndHVDate, bool rounded,
                                                                   const HVTaskQueryState& state) const
{
    // durationWithRounding() and duration() are the sets' totals values with rounding on and off.
    const auto inRange = [first, andEndHVDate, rounded](const HVCDTask* task) {
        return task->timingSetDayIndex().totalBetween(task, first, andEndHVDate, rounded, {});
    };
    if (!hasChildren())
        return inRange(this);
    double total = 0.0;
    for (const HVCDTask* child : getChildTasksConsideringArchiveState(state)) {
        if (!child->hasChildren()) {
            total += inRange(child);
            continue;
        }
        for (const HVCDTask* grandchild : child->getChildTasksConsideringArchiveState(state))
            total += inRange(grandchild);
    }
    return total;
}

// Here, beside the period ranges the totals use, so that the window holds exactly their days.
HVHistoryTotals::Window HVHistoryTotals::currentPeriods(int newDayHour)
{
    Window window{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (const HVPeriod period : {HVPeriod::Today, HVPeriod::ThisWeek, HVPeriod::ThisMonth, HVPeriod::ThisYear}) {
        const Range range = periodRange(period, newDayHour);
        window.first = std::min(window.first, range.first);
        window.last = std::max(window.last, range.last);
    }
    return window;
}
