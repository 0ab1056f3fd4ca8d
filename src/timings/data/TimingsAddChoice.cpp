/*
 * Picks the task and the moment for a new timing by falling through ordered rules, the first match
 * returning. The two methods are independent and share no state. Neither changes the range itself:
 * a needed switch is only reported in the result.
 */
#include "timings/data/TimingsAddChoice.h"

#include "model/tasks/HVCDTask.h"
#include "util/dates/DateAdditions.h"

using namespace DateAdditions;

HVCDTask* TimingsAddChoice::chooseTask(HVCDTask* focusedTreeTask, const QList<HVCDTask*>& considered,
                                       HVCDTask* singleSelectedRowTask, HVCDTask* firstRowTask)
{
    if (focusedTreeTask && !focusedTreeTask->hasChildren() && considered.contains(focusedTreeTask))
        return focusedTreeTask;
    QList<HVCDTask*> leaves;
    for (HVCDTask* task : considered)
        if (task && !task->hasChildren())
            leaves.append(task);
    if (leaves.isEmpty())
        return nullptr;
    if (leaves.size() == 1)
        return leaves.first();
    if (singleSelectedRowTask)
        return singleSelectedRowTask;
    if (firstRowTask)
        return firstRowTask;
    return leaves.first();
}

TimingsAddDate TimingsAddChoice::chooseDate(const std::optional<TimingsAddFirstRow>& firstRow, bool todayInRange,
                                            Date now, int newDayHour, const QString& timeZoneName)
{
    if (!firstRow)
        return {setSecondsToZero(now), !todayInRange};
    // Strictly after: a first row that starts exactly now, or in the future, goes on to the rule
    // below.
    if (todayInRange && now.timeIntervalSinceDate(firstRow->start) > 0)
        return {setSecondsToZero(now), false};
    // A first row from 10:00 lasting 1800 seconds proposes 10:31; the new-day hour, passed as
    // seconds, decides whether that still counts as the row's day.
    const Date after = firstRow->start.addingTimeInterval(firstRow->duration + 60);
    if (hvDateWithTimeZoneName(after, timeZoneName, newDayHour * 3600, false) != firstRow->day)
        return {setSecondsToZero(noonOfDayFromHVDate(firstRow->day)), false};
    return {setSecondsToZero(after), false};
}
