/*
 * Builds the filter that picks the table's timings or timing sets. choose() turns the selection
 * state and the show mode into two optional tests on a task, joins them into one and adds the day
 * range, checked on a set's own day in compact mode and on the days of a timing's sets otherwise.
 * Alongside, it assembles a format text from the same choices, so a change to a test needs the
 * same change in its text. The tests and bounds are captured by value, so the predicate stays
 * usable after the call.
 */
#include "timings/data/TimingsPredicates.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include <functional>

namespace {

using TaskTest = std::function<bool(const HVCDTask*)>;

// The part on the task: which tasks the selection state takes.
TaskTest tasksOfState(HVSelectionState state, const QString& uuid)
{
    switch (state) {
    case HVSelectionState::OneTask:
        return [uuid](const HVCDTask* task) {
            // Without this check an empty uuid would match a task whose own uuid is empty.
            if (uuid.isEmpty())
                return false;
            int tier = 0;
            // The walk covers the task, its parent and its grandparent, the three levels the
            // format text names; an ancestor further up doesn't count.
            for (const HVCDTask* t = task; t && tier < 3; t = t->parentTask(), ++tier)
                if (t->uuid() == uuid)
                    return true;
            return false;
        };
    case HVSelectionState::SomeTasks:
        return [](const HVCDTask* task) {
            int tier = 0;
            for (const HVCDTask* t = task; t && tier < 3; t = t->parentTask(), ++tier)
                if (t->taskIsSelected())
                    return true;
            return false;
        };
    default:
        // An empty function means no limit on the task, which choose() tells apart from a test
        // that fails.
        return {};
    }
}

// The part on the archived state: which tasks the show-tasks mode keeps.
TaskTest tasksOfMode(HVShowTasks mode)
{
    switch (mode) {
    case HVShowTasks::Archived:
        return [](const HVCDTask* task) { return task->isArchived(); };
    case HVShowTasks::Current:
        return [](const HVCDTask* task) { return !task->isArchived(); };
    default:
        return {};
    }
}

QString stateText(HVSelectionState state)
{
    switch (state) {
    case HVSelectionState::OneTask:
        return QStringLiteral("(task.parentTask.parentTask.uuid = %@ OR task.parentTask.uuid = %@ OR task.uuid = %@)");
    case HVSelectionState::SomeTasks:
        return QStringLiteral("(task.taskIsSelected == 1 OR task.parentTask.taskIsSelected == 1 OR "
                              "task.parentTask.parentTask.taskIsSelected == 1)");
    default:
        return {};
    }
}

QString modeText(HVShowTasks mode)
{
    switch (mode) {
    case HVShowTasks::Archived:
        return QStringLiteral("task.isArchived == 1");
    case HVShowTasks::Current:
        return QStringLiteral("task.isArchived == 0");
    default:
        return {};
    }
}

} // namespace

TimingsFetchPredicate TimingsPredicates::empty()
{
    return {{pred::key(QStringLiteral("task.taskIsSelected")) == 10, QStringLiteral("task.taskIsSelected == 10")},
            true, 0, 99999999, {}};
}

std::optional<TimingsFetchPredicate> TimingsPredicates::choose(HVSelectionState state, HVShowTasks mode, bool compact,
                                                               const QString& selectedTaskUUID, qint64 firstDay,
                                                               qint64 lastDay)
{
    // The cast turns a negative state into a huge number, so this one comparison rejects both
    // sides of the range.
    if (quint64(state) > 3)
        return std::nullopt;
    if (state == HVSelectionState::NoTask) {
        if (compact)
            return empty();
        // Unlike empty(), this is a real query, so showsNothing stays false and a result without
        // rows counts as an empty result.
        return TimingsFetchPredicate{{pred::key(QStringLiteral("task")) == 0, QStringLiteral("task = 0")}, false, 0, 99999999, {}};
    }
    if (mode != HVShowTasks::Archived && mode != HVShowTasks::Current && mode != HVShowTasks::All)
        return empty();

    const TaskTest byState = tasksOfState(state, selectedTaskUUID);
    const TaskTest byMode = tasksOfMode(mode);
    const auto taskMatches = [byState, byMode](const HVCDTask* task) {
        // With neither test even a row without a task passes; as soon as one applies, a null task
        // fails, which also keeps the mode tests from dereferencing it.
        if (!byState && !byMode)
            return true;
        if (!task)
            return false;
        return (!byState || byState(task)) && (!byMode || byMode(task));
    };

    QStringList parts;
    for (const QString& part : {stateText(state), modeText(mode)})
        if (!part.isEmpty())
            parts.append(part);
    if (compact) {
        parts.append(QStringLiteral("absDay >= %ld AND absDay <= %ld"));
        Predicate p = pred::where([taskMatches, firstDay, lastDay](const ManagedObject* o) {
            // The cast is unchecked, so this predicate may only run on timing sets, and the one
            // further down only on timings.
            const auto* set = static_cast<const HVCDTimingSet*>(o);
            const qint64 day = set->absDay();
            return day >= firstDay && day <= lastDay && taskMatches(set->task());
        });
        return TimingsFetchPredicate{{std::move(p), parts.join(QStringLiteral(" AND "))}, false, firstDay, lastDay, {}};
    }
    parts.append(QStringLiteral("ANY timingSets.absDay >= %ld AND ANY timingSets.absDay <= %ld"));
    Predicate p = pred::where([taskMatches, firstDay, lastDay](const ManagedObject* o) {
        const auto* timing = static_cast<const HVCDTiming*>(o);
        if (!taskMatches(timing->task()))
            return false;
        // Two separate ANY conditions: some set on or after the first day and some set on
        // or before the last day, so a timing whose days overlap the range.
        bool reachesFirst = false;
        bool reachesLast = false;
        // For the range 10 to 12, sets on days 9 and 13 match although neither lies inside, while
        // sets on 7 and 8 fail the first condition. A timing without sets never matches.
        for (const ManagedObject* member : HVCDTiming::Keys::timingSets.objects(timing)) {
            const qint64 day = static_cast<const HVCDTimingSet*>(member)->absDay();
            reachesFirst = reachesFirst || day >= firstDay;
            reachesLast = reachesLast || day <= lastDay;
            if (reachesFirst && reachesLast)
                return true;
        }
        return false;
    });
    // Only this branch passes taskMatches on; the compact one leaves the field empty.
    return TimingsFetchPredicate{{std::move(p), parts.join(QStringLiteral(" AND "))}, false, firstDay, lastDay, taskMatches};
}
