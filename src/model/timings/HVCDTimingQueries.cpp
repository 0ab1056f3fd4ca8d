// Fetching timings, the time run so far by the running timings, a timing's parts of a day
// and its rounded forms.
#include "model/timings/HVCDTiming.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVRounding.h"
#include "model/timings/HVTimingSupport.h"

#include "platform/Clock.h"
#include "platform/objectgraph/RowFilter.h"
#include "util/dates/DateAdditions.h"

using namespace pred;

namespace {

// The key path goes through the timing's task, so archiving a task hides its timings without
// touching them.
Predicate isUnarchived()
{
    return key("task.isArchived") == false;
}

// The fetched objects as timings; std::nullopt when the store failed.
std::optional<QList<HVCDTiming*>> timingsOf(const ObjectList& objects, const StoreError& error)
{
    // A failed read gives std::nullopt and an empty result gives an empty list, so callers can
    // tell the two apart.
    if (error.isError())
        return std::nullopt;
    QList<HVCDTiming*> result;
    result.reserve(objects.size());
    // The cast is unchecked: it holds only because the requests behind these lists are built for
    // HVEntity::Timing.
    for (ManagedObject* object : objects)
        result.append(static_cast<HVCDTiming*>(object));
    return result;
}

// Callers that want every match leave the limit at 0; those that need one object pass 1.
std::optional<QList<HVCDTiming*>> fetchTimings(HVManagedObjectContext* context, const Predicate& predicate,
                                               const QList<SortDescriptor>& sort = {}, qsizetype limit = 0)
{
    if (!context)
        return std::nullopt;
    FetchRequest request(HVEntity::Timing, predicate, sort);
    request.setFetchLimit(limit);
    StoreError error;
    const ObjectList objects = context->executeFetchRequest(request, &error);
    return timingsOf(objects, error);
}

qsizetype countTimings(HVManagedObjectContext* context, const Predicate& predicate)
{
    // No StoreError is passed on, so a result of 0 may also mean that there was no context.
    return context ? context->count(HVEntity::Timing, predicate) : 0;
}

// The running timings, read from the store alone while the timings have not been read whole
// (the launch and the first screen need only these, not ten years of finished timings);
// pending changes count as in any fetch.
std::optional<QList<HVCDTiming*>> fetchRunningTimings(HVManagedObjectContext* context,
                                                      const QList<SortDescriptor>& sort = {}, qsizetype limit = 0)
{
    if (!context)
        return std::nullopt;
    FetchRequest request(HVEntity::Timing, {}, sort);
    request.setFetchLimit(limit);
    StoreError error;
    // A running timing carries the reference date as its endDate, so equality with that date picks
    // out the running ones. Code that stops or starts a timing must keep to this marker.
    const ObjectList objects = context->fetchRows(
        request, RowFilter().where(QStringLiteral("endDate"), RowFilter::Equal, QVariant::fromValue(Date::referenceDate())),
        &error);
    return timingsOf(objects, error);
}

// The timings that ended in the last hour, newest end first, at most ten: read from the
// store by their end dates while the timings have not been read whole (the add-note panel
// asks after every start and stop; the other timings stay unread).
std::optional<QList<HVCDTiming*>> fetchRecentlyEndedTimings(HVManagedObjectContext* context, Date now)
{
    if (!context)
        return std::nullopt;
    FetchRequest request(HVEntity::Timing, {}, {{QStringLiteral("endDate"), false}});
    request.setFetchLimit(10);
    StoreError error;
    // The window is open at its old end and closed at now: with now at 10000, an end at 6400 is
    // left out, while 6401 and 10000 are taken. Running timings drop out by themselves, since
    // their endDate is the reference date, far before the window.
    const ObjectList objects = context->fetchRows(
        request,
        RowFilter()
            .where(QStringLiteral("endDate"), RowFilter::LessOrEqual, QVariant::fromValue(now))
            .where(QStringLiteral("endDate"), RowFilter::Greater, QVariant::fromValue(now.addingTimeInterval(-3600))),
        &error);
    return timingsOf(objects, error);
}

// The running timings the totals look at, without those of archived tasks when asked.
QList<HVCDTiming*> runningTimings(HVManagedObjectContext* context, bool excludeArchived)
{
    // A failed read becomes an empty list here, so the totals built on it show 0 rather than an
    // error.
    QList<HVCDTiming*> timings =
        HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>());
    // A timing without a task is kept, even when archived tasks are excluded.
    if (excludeArchived)
        timings.removeIf([](const HVCDTiming* t) { return t->task() && t->task()->isArchived(); });
    return timings;
}

// Seconds from `from` to now when `from` lies in the past, else 0.
double sinceIfPast(Date from, Date now)
{
    // A start in the future counts as 0, so it can't lower a total that other timings add to.
    return from < now ? now.timeIntervalSinceDate(from) : 0.0;
}

// Both ends are seconds since the reference date, the scale on which partWithin also gets a
// timing's start and end.
struct DaySpan
{
    double start;
    double end;
};

DaySpan daySpan(const QString& zone, qint32 offset, qint64 day)
{
    return {DateAdditions::beginningOfDayForHVDate(day, zone, offset).timeIntervalSinceReferenceDate(),
            DateAdditions::endOfDayForHVDate(day, zone, offset).timeIntervalSinceReferenceDate()};
}

DaySpan daySpan(const HVCDTiming* timing, qint64 day)
{
    // The timing's own zone and new-day offset decide where the day begins and ends, so the same
    // day number can span different moments for two timings.
    return daySpan(timing->timezone(), timing->newDayOffset(), day);
}

} // namespace

// ---- Fetches ------------------------------------------------------------------------------

bool HVCDTiming::timingWithUUIDExists(const QString& uuid, HVManagedObjectContext* inContext)
{
    if (!inContext)
        return false;
    StoreError error;
    const qsizetype n =
        inContext->countForFetchRequest(FetchRequest(HVEntity::Timing, key("uuid") == uuid), &error);
    // A failed count also answers false, so false doesn't prove that the uuid is free.
    return !error.isError() && n > 0;
}

HVCDTiming* HVCDTiming::getCoreDataTimingWithUUID(const QString& uuid, HVManagedObjectContext* inContext)
{
    if (uuid.isEmpty())
        return nullptr;
    const auto found = fetchTimings(inContext, key("uuid") == uuid);
    // The fetch has no sort order, so if several timings share the uuid, the store's order decides
    // which one comes last.
    return found && !found->isEmpty() ? found->last() : nullptr;
}

QList<HVCDTiming*> HVCDTiming::getAllTimings_inContext(HVManagedObjectContext* context)
{
    return fetchTimings(context, {}).value_or(QList<HVCDTiming*>());
}

qsizetype HVCDTiming::numberOfTimings_inContext(HVManagedObjectContext* context)
{
    return countTimings(context, {});
}

QList<HVCDTiming*> HVCDTiming::getAllUnarchivedTimings_inContext(HVManagedObjectContext* context)
{
    return fetchTimings(context, isUnarchived()).value_or(QList<HVCDTiming*>());
}

std::optional<QList<HVCDTiming*>> HVCDTiming::getRunningTimings_inContext(HVManagedObjectContext* context)
{
    return fetchRunningTimings(context);
}

std::optional<QList<HVCDTiming*>>
HVCDTiming::getRunningTimingsSortedByLastModified_inContext(HVManagedObjectContext* context)
{
    // The false asks for descending order, which puts the latest change first; the limit-1 lookups
    // below rely on the same order.
    return fetchRunningTimings(context, {{QStringLiteral("modified"), false}});
}

std::optional<QList<HVCDTiming*>>
HVCDTiming::getAllTimingsWithStartDatesBetween(Date from, Date and_, bool includeArchivedTimings,
                                               HVManagedObjectContext* inContext)
{
    // Both bounds are included and only startDate is tested: a timing that began before the range
    // and runs into it is not returned.
    Predicate range = key("startDate") >= from && key("startDate") <= and_;
    if (!includeArchivedTimings)
        range = isUnarchived() && range;
    return fetchTimings(inContext, range, {{QStringLiteral("startDate"), true}});
}

std::optional<QList<HVCDTiming*>>
HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(HVManagedObjectContext* context)
{
    return fetchRecentlyEndedTimings(context, Clock::shared().now());
}

qsizetype HVCDTiming::numberOfRunningTimings_inContext(HVManagedObjectContext* context)
{
    // Fetches the timings and counts the list; a failed read gives 0.
    return fetchRunningTimings(context).value_or(QList<HVCDTiming*>()).size();
}

bool HVCDTiming::aTimerIsRunning_inContext(HVManagedObjectContext* context)
{
    // One match is enough to answer, hence the limit of 1. A failed read answers false.
    const auto found = fetchRunningTimings(context, {}, 1);
    return found && !found->isEmpty();
}

HVCDTiming* HVCDTiming::getLastModifiedTiming_inContext(HVManagedObjectContext* context)
{
    const auto found = fetchTimings(context, {}, {{QStringLiteral("modified"), false}}, 1);
    return found && !found->isEmpty() ? found->first() : nullptr;
}

HVCDTiming* HVCDTiming::getLastModifiedRunningTiming_inContext(HVManagedObjectContext* context)
{
    const auto found = fetchRunningTimings(context, {{QStringLiteral("modified"), false}}, 1);
    return found && !found->isEmpty() ? found->first() : nullptr;
}

std::optional<Date>
HVCDTiming::startDateOfLastModifiedRunningTiming_inContext(HVManagedObjectContext* context)
{
    const HVCDTiming* timing = getLastModifiedRunningTiming_inContext(context);
    // std::nullopt covers a failed read, no running timing and a timing without a start date
    // alike.
    return timing ? timing->startDate() : std::nullopt;
}

// ---- Time of the running timings ----------------------------------------------------------

double HVCDTiming::getTimeOfAllRunningTimingsExcludingArchivedTasks(bool excludeArchived,
                                                                    HVManagedObjectContext* inContext)
{
    if (!inContext)
        return 0.0;
    // The clock is read once, so every timing is measured to the same moment. Timings that overlap
    // each count in full: starts 600 and 300 seconds ago give 900.
    const Date now = Clock::shared().now();
    double total = 0.0;
    for (const HVCDTiming* timing : runningTimings(inContext, excludeArchived))
        if (const auto start = timing->startDate())
            total += sinceIfPast(*start, now);
    return total;
}

double HVCDTiming::getTimeOfAllRunningTimingsForMenuBarCustomDuration(HVPeriod period,
                                                                      bool excludingArchivedTasks,
                                                                      HVManagedObjectContext* inContext)
{
    if (!inContext)
        return 0.0;
    const QList<HVCDTiming*> timings = runningTimings(inContext, excludingArchivedTasks);
    // With nothing running, the new-day hour and the calendar are never needed.
    if (timings.isEmpty())
        return 0.0;
    const Date now = Clock::shared().now();
    const qint64 h = HVTimingSupport::newDayHour(inContext);
    const Calendar calendar = HVCalendar::hvCalendar();
    using namespace DateAdditions;
    // The two pointers form a pair: one tests whether a start lies before the current period, the
    // other gives the moment that period began. Each case must replace both, or a timing would be
    // tested against one period and cut at another. Other period values keep the day pair set
    // here.
    bool (*earlier)(Date, Date, qint64, const Calendar&) = isOnAnEarlierDayAs;
    Date (*periodStart)(Date, qint64, const Calendar&) = beginningOfDayWithHourCutoff;
    switch (period) {
    case HVPeriod::ThisWeek:
        earlier = isInAnEarlierWeekAs;
        periodStart = beginningOfWeekWithHourCutoff;
        break;
    case HVPeriod::ThisMonth:
        earlier = isInAnEarlierMonthAs;
        periodStart = beginningOfMonthWithHourCutoff;
        break;
    case HVPeriod::ThisYear:
        earlier = isInAnEarlierYearAs;
        periodStart = beginningOfYearWithHourCutoff;
        break;
    default:
        break;
    }
    double total = 0.0;
    for (const HVCDTiming* timing : timings) {
        const auto start = timing->startDate();
        if (!start)
            continue;
        // A timing begun before the period counts only from the period's beginning. With days that
        // begin at 04:00, one started yesterday at 22:00 counts 21600 seconds at 10:00 today.
        if (earlier(*start, now, h, calendar))
            total += now.timeIntervalSinceDate(periodStart(now, h, calendar));
        else
            total += sinceIfPast(*start, now);
    }
    return total;
}

// Adds each running timing's time within the days first to andHVDate, both included. Two questions
// choose the sum: whether the range reaches today, which decides between now and the last day's
// end as upper limit, and whether the timing starts on or after the first day, which decides
// between its own start and the first day's beginning as lower limit.
double HVCDTiming::getTimeOfAllRunningTimingsBetweenHVDate(qint64 first, qint64 andHVDate,
                                                           bool excludingArchivedTasks,
                                                           HVManagedObjectContext* inContext)
{
    if (!inContext)
        return 0.0;
    const QList<HVCDTiming*> timings = runningTimings(inContext, excludingArchivedTasks);
    if (timings.isEmpty())
        return 0.0;
    const qint64 last = andHVDate;
    const Date now = Clock::shared().now();
    // Today is worked out once from the context's new-day hour, while each start day below is cut
    // with the timing's own zone and offset.
    const HVDate today = DateAdditions::hvDateTodayWithHourCutoff(HVTimingSupport::newDayHour(inContext));
    double total = 0.0;
    for (const HVCDTiming* timing : timings) {
        const auto start = timing->startDate();
        if (!start)
            continue;
        const QString zone = timing->timezone();
        const qint32 offset = timing->newDayOffset();
        const HVDate s = DateAdditions::hvDateWithTimeZoneName(start, zone, offset, false);
        if (s > today)
            continue;
        const bool rangeReachesToday = !(today > last);
        const bool startsInRange = !(s < first);
        if (rangeReachesToday && startsInRange) {
            total += sinceIfPast(*start, now);
        } else if (startsInRange) {
            // The range is over, so time stops at the end of its last day: a start one hour before
            // that end gives 3600. A start after the last day gives a negative part, which counts
            // as 0.
            const double part =
                DateAdditions::endOfDayForHVDate(last, zone, offset).timeIntervalSinceDate(*start);
            total += part > 0.0 ? part : 0.0;
        } else if (!rangeReachesToday) {
            // The timing began before the range and still runs after it, so it fills the range
            // whole: two ordinary days give 172800 seconds. A range with first after last comes
            // out negative and counts as 0.
            const double part =
                DateAdditions::endOfDayForHVDate(last, zone, offset)
                    .timeIntervalSinceDate(DateAdditions::beginningOfDayForHVDate(first, zone, offset));
            total += part > 0.0 ? part : 0.0;
        } else {
            // If the first day is still to come, its beginning lies after now and sinceIfPast
            // gives 0.
            total += sinceIfPast(DateAdditions::beginningOfDayForHVDate(first, zone, offset), now);
        }
    }
    return total;
}

// ---- Parts of days and rounding -----------------------------------------------------------

void HVCDTiming::setStartDateTo(Date date, bool save)
{
    // Without a context the date isn't set either, so the call has no effect at all.
    HVManagedObjectContext* context = hvContextOf(this);
    if (!context)
        return;
    setStartDate(date);
    if (save)
        context->saveThroughDelegate();
}

double HVCDTiming::getDurationWithinHVDate(qint64 day) const
{
    const std::optional<Date> start = startDate();
    if (!start)
        return 0.0;
    // The current end is used because the stored endDate of a running timing is only the reference
    // date.
    return durationWithinHVDate(*start, currentEndDate(), timezone(), newDayOffset(), day);
}

// Works on plain values, so a part of a day can be computed without a timing object. With days cut
// at midnight, 22:00 to 02:00 gives 7200 seconds on each of the two days.
double HVCDTiming::durationWithinHVDate(Date start, Date end, const QString& zone, qint32 newDayOffset, qint64 day)
{
    const DaySpan span = daySpan(zone, newDayOffset, day);
    return HVRounding::partWithin(start.timeIntervalSinceReferenceDate(), end.timeIntervalSinceReferenceDate(),
                                  span.start, span.end);
}

// Start and end are clamped before the conversion and cut with the same zone and offset, so the
// two days can be compared. The last argument differs on purpose: false for a start, true for an
// end.
HVCDTiming::Days HVCDTiming::daysOf(Date start, Date end, const QString& zone, qint32 newDayOffset)
{
    return {DateAdditions::hvDateWithTimeZoneName(DateAdditions::clampedToTakenSpan(start), zone, newDayOffset, false),
            DateAdditions::hvDateWithTimeZoneName(DateAdditions::clampedToTakenSpan(end), zone, newDayOffset, true)};
}

double HVCDTiming::getPerTaskRoundedDurationWithinHVDate(qint64 day) const
{
    // A running timing has no final length to round, so its plain part is returned; this must come
    // before endDate() is read below.
    if (running())
        return getDurationWithinHVDate(day);
    const std::optional<Date> startDate = this->startDate();
    if (!startDate)
        return 0.0;
    const double start = startDate->timeIntervalSinceReferenceDate();
    const double end = endDate()->timeIntervalSinceReferenceDate();
    const DaySpan span = daySpan(this, day);
    const double part = HVRounding::partWithin(start, end, span.start, span.end);
    // Returning before the rounding keeps a day the timing doesn't touch at 0, whatever the task's
    // code.
    if (part == 0.0)
        return 0.0;
    const qint16 code = task() ? task()->getProperRounding() : 0;
    // The whole length goes in beside the part, because the share depends on both: for 22:00 to
    // 02:00 cut at midnight, the first day passes 7200 and 14400.
    return HVRounding::roundedShare(part, end - start, code);
}

double HVCDTiming::getDurationWithRounding(qint16 code) const
{
    const std::optional<Date> start = startDate();
    const std::optional<Date> end = endDate();
    const double seconds = start ? end.value_or(Date::referenceDate()).timeIntervalSinceDate(*start) : 0.0;
    return HVRounding::roundDuration(seconds, code);
}

double HVCDTiming::durationWithRounding() const
{
    // A timing without a task uses code 0, as in the other roundings here.
    return getDurationWithRounding(task() ? task()->getProperRounding() : 0);
}

Date HVCDTiming::endDateWithRounding() const
{
    // The start stays fixed and only the end moves: a start at 09:00 with a duration rounded to
    // 900 seconds ends at 09:15.
    return startDate().value_or(Date::referenceDate()).addingTimeInterval(durationWithRounding());
}

// Only the task's code is taken from this timing; its own dates play no part.
double HVCDTiming::getRoundedDurationFromDuration(double seconds) const
{
    return HVRounding::roundDuration(seconds, task() ? task()->getProperRounding() : 0);
}
