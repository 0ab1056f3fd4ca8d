/*
 * Turns the optional task, date and archive filters into one fetch and leaves the uuids in the
 * result slot. A task argument decides first, then the dates, and without either the whole context
 * is listed. Before the store is loaded, the list is empty and the answer is still yes.
 */
#include "app/scripting/HVGetTimingIDsCommand.h"

#include "app/scripting/HVApplication.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

bool HVGetTimingIDsCommand::performDefaultImplementation()
{
    if (reportInvalidArguments({}, {QStringLiteral("startDate"), QStringLiteral("endDate")}))
        return false;
    HVManagedObjectContext* ctx = context();
    const bool includeArchived = booleanValue(argument(QStringLiteral("includeArchived")));
    const std::optional<Date> start = dateValue(argument(QStringLiteral("startDate")));
    const std::optional<Date> end = dateValue(argument(QStringLiteral("endDate")));
    const bool byDate = start || end;
    // One date alone leaves the other side open: with only a start date, the range runs from it to
    // the distant future.
    const Date from = start.value_or(Date::distantPast());
    const Date to = end.value_or(Date::distantFuture());

    QList<HVCDTiming*> timings;
    if (ctx) {
        // Tests for presence, not type: a taskID that is no text or matches no task gives an empty
        // list instead of falling through to the timings of all tasks.
        if (hasArgument(QStringLiteral("taskID"))) {
            const std::optional<QString> uuid = textValue(argument(QStringLiteral("taskID")));
            if (HVCDTask* task = uuid ? HVCDTask::getCoreDataTaskWithUUID(*uuid, ctx) : nullptr) {
                // A fetch that returns no value is treated as an empty list.
                timings = byDate ? task->getAllTimingsIncludingDescendantTasksWithStartDatesBetween(
                                           from, to, includeArchived, ctx)
                                       .value_or(QList<HVCDTiming*>())
                                 : task->getAllTimingsIncludingDescendantTasksIncludeArchivedTimings(includeArchived, ctx)
                                       .value_or(QList<HVCDTiming*>());
            }
        } else if (byDate) {
            timings = HVCDTiming::getAllTimingsWithStartDatesBetween(from, to, includeArchived, ctx)
                          .value_or(QList<HVCDTiming*>());
        } else {
            timings = includeArchived ? HVCDTiming::getAllTimings_inContext(ctx)
                                      : HVCDTiming::getAllUnarchivedTimings_inContext(ctx);
        }
    }
    QStringList ids;
    ids.reserve(timings.size());
    for (const HVCDTiming* timing : std::as_const(timings))
        ids.append(timing->uuid());
    application().setPreviousTimingIDs(ids);
    return true;
}
