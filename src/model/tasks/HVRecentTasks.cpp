// The lists of recently used tasks (status item menus, idle panel, reassign menu) and the
// gap between the previous timing and a timing's start.
#include "model/tasks/HVCDTask.h"

#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTiming.h"

#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <algorithm>

using namespace pred;

namespace {

// Accepts null, so the task of a timing can be passed in without a check of its own.
bool isCandidate(const HVCDTask* task) { return task && !task->isArchived() && !task->hasChildren(); }

// Leaf tasks by their last use, latest first: the tasks of the latest ended timings (up to
// `n` of them), then every other current leaf task by its creation date.
QList<HVCDTask*> recentCandidates(HVManagedObjectContext* context, qint64 n)
{
    struct Entry
    {
        HVCDTask* task;
        Date date;
    };
    // Both passes below fill one list and share the known uuids, so a task entered with its last
    // end date is not entered again with its creation date.
    QList<Entry> entries;
    QSet<QString> known;
    // Running timings store the reference date as their end, so this descending order puts them
    // behind the timings that ended after that date.
    const QList<HVCDTiming*> timings =
        context->fetch<HVCDTiming>(HVEntity::Timing, {}, {SortDescriptor{QStringLiteral("endDate"), false}});
    for (const HVCDTiming* timing : timings) {
        // The limit counts the tasks collected, not the timings read: with n = 10, thirty timings
        // of one task fill a single entry and the reading goes on.
        if (qint64(entries.size()) >= n)
            break;
        HVCDTask* task = timing->task();
        if (!isCandidate(task) || known.contains(task->uuid()))
            continue;
        known.insert(task->uuid());
        entries.append({task, timing->endDate().value_or(Date::referenceDate())});
    }
    const QList<HVCDTask*> tasks =
        context->fetch<HVCDTask>(HVEntity::Task, {}, {SortDescriptor{QStringLiteral("date"), false}});
    for (HVCDTask* task : tasks) {
        if (!isCandidate(task) || known.contains(task->uuid()))
            continue;
        known.insert(task->uuid());
        // A task without a creation date gets the reference date and so sorts behind every later
        // date.
        entries.append({task, task->date().value_or(Date::referenceDate())});
    }
    // Merges the two kinds of date: a task created today and not entered by a timing comes before
    // one last used yesterday. Equal dates keep the order of entry, timings first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.date > b.date; });
    QList<HVCDTask*> result;
    result.reserve(entries.size());
    for (const Entry& entry : entries)
        result.append(entry.task);
    return result;
}

} // namespace

qint64 HVCDTask::numberOfRecentTasks()
{
    const qint64 n = UserDefaults::standard().integerForKey(HVDefaultsKey::NumberOfRecentTasks);
    // A value outside 1 to 20 is replaced, not clamped: 0 and 21 both give 10, while 20 stays.
    return n >= 1 && n <= 20 ? n : 10;
}

double HVCDTask::secondsBetweenEndDateOfLatestTimingAndStartDateOfTiming(HVCDTiming* timing,
                                                                         HVManagedObjectContext* inContext)
{
    if (!timing || !inContext)
        return 0;
    const Date now = Clock::shared().now();
    // Only ends within the last 24 hours count, both limits excluded. The ascending order makes
    // the last element the latest end.
    const QList<HVCDTiming*> ended = inContext->fetch<HVCDTiming>(
        HVEntity::Timing,
        key("endDate") > QVariant::fromValue(now.addingTimeInterval(-86400)) && key("endDate") < QVariant::fromValue(now),
        {SortDescriptor{QStringLiteral("endDate"), true}});
    if (ended.isEmpty())
        return 0;
    const std::optional<Date> start = timing->startDate();
    if (!start || *start <= Date::referenceDate() || *start >= now)
        return 0;
    const Date latestEnd = ended.last()->endDate().value_or(Date::referenceDate());
    // An end at or after the start leaves no gap. With the latest end at 10:00 and the start at
    // 10:05 the result is 300.
    if (latestEnd >= *start)
        return 0;
    return start->timeIntervalSinceDate(latestEnd);
}

QList<HVCDTask*> HVCDTask::getTasksThatHaveRunningTimings_inContext(HVManagedObjectContext* context)
{
    QList<HVCDTask*> result;
    QSet<HVCDTask*> seen;
    for (HVCDTiming* timing : HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>())) {
        HVCDTask* task = timing->task();
        // A task with several running timings is listed once, at the place of its first one.
        if (task && !seen.contains(task)) {
            seen.insert(task);
            result.append(task);
        }
    }
    return result;
}

QList<HVCDTask*> HVCDTask::getMostRecentTasks_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return {};
    const qint64 n = numberOfRecentTasks();
    QList<HVCDTask*> result = getTasksThatHaveRunningTimings_inContext(context);
    if (qint64(result.size()) > n)
        result.resize(n);
    if (qint64(result.size()) >= n)
        return result;
    // Running tasks stay in front; this set keeps them from being listed again as recent
    // candidates.
    QSet<HVCDTask*> listed(result.cbegin(), result.cend());
    for (HVCDTask* task : recentCandidates(context, n)) {
        if (listed.contains(task))
            continue;
        listed.insert(task);
        result.append(task);
        if (qint64(result.size()) > n)
            break;
    }
    return result;
}

QList<ManagedObject*> HVCDTask::getRunningTimingsAndMostRecentTasks_inContext(HVManagedObjectContext* context)
{
    if (!context)
        return {};
    const qint64 n = numberOfRecentTasks();
    QList<ManagedObject*> result;
    for (HVCDTiming* timing :
         HVCDTiming::getRunningTimingsSortedByLastModified_inContext(context).value_or(QList<HVCDTiming*>()))
        result.append(timing);
    for (HVCDTask* task : recentCandidates(context, n)) {
        // The task is already represented by its running timing above.
        if (task->hasARunningTiming())
            continue;
        result.append(task);
        if (qint64(result.size()) > n)
            break;
    }
    return result;
}
