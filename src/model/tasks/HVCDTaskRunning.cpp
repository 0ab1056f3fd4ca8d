// Which timings of a task (or of its subtree) run, which were touched last, the task used
// last, and the task's rounding setting with the setters behind the task info popover.
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

using namespace pred;

namespace {

const QString kSetRoundingType = QStringLiteral("Set Task Rounding Type");
const QString kSetRoundingMinutes = QStringLiteral("Set Task Rounding Minutes");
constexpr int kMostParentSteps = 4096;

// The running timings of `task` (with those of its subtree when asked), in arrival order,
// read as the model's running-timing queries read them: the store's rows of running
// timings only (an indexed read) while the timings have not been read whole, from memory
// after; pending changes count as in any fetch. A panel row asks this for its task and its
// subtree, so it must not read the history.
QList<HVCDTiming*> runningTimingsOf(const HVCDTask* task, bool withDescendants)
{
    HVManagedObjectContext* context = task->context();
    if (!context)
        return {};
    QList<HVCDTiming*> found;
    for (HVCDTiming* timing : HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>())) {
        const HVCDTask* owner = timing->task();
        // Up the parents (bounded: damaged data may hold a circle of parents).
        for (int steps = 0; withDescendants && owner && owner != task && steps < kMostParentSteps; ++steps)
            owner = owner->parentTask();
        if (owner == task)
            found.append(timing);
    }
    return found;
}

QList<HVCDTiming*> fetchTimings(const HVCDTask* task, const Predicate& predicate, const QList<SortDescriptor>& sort = {})
{
    HVManagedObjectContext* context = task->context();
    return context ? context->fetch<HVCDTiming>(HVEntity::Timing, predicate, sort) : QList<HVCDTiming*>();
}

// A timing without a modified date counts as the earliest.
Date modifiedOf(const HVCDTiming* timing)
{
    return timing->modified().value_or(Date(-std::numeric_limits<double>::infinity()));
}

HVCDTask* lastUsedLeaf(HVManagedObjectContext* context, qsizetype limit)
{
    if (!context)
        return nullptr;
    FetchRequest request(HVEntity::Task, key("isArchived") == false && count("childTasks") == 0,
                         {{QStringLiteral("updatedDate"), false}});
    request.setFetchLimit(limit);
    const ObjectList found = context->executeFetchRequest(request);
    return found.isEmpty() ? nullptr : static_cast<HVCDTask*>(found.first());
}

struct RoundingParts
{
    qint32 type;
    qint32 minutes;
    explicit RoundingParts(qint32 code) : type(code / 100), minutes(code - (code / 100) * 100) {}
};

} // namespace

// ---- Running timings and recent use ---------------------------------------------------------

bool HVCDTask::hasARunningTiming() const { return !runningTimingsOf(this, false).isEmpty(); }

bool HVCDTask::thisTaskOrAnyDescendantHasARunningTiming() const { return !runningTimingsOf(this, true).isEmpty(); }

QList<HVCDTiming*> HVCDTask::getRunningTimings() const { return runningTimingsOf(this, false); }

QList<HVCDTiming*> HVCDTask::getRunningTimingsOfThisTaskAndAllDescendants() const
{
    // In the order of the subtree's tasks, as callers expect.
    const QList<HVCDTiming*> running = runningTimingsOf(this, true);
    QList<HVCDTiming*> result;
    for (const HVCDTask* task : getDescendantTasksAndThisTask())
        for (HVCDTiming* timing : running)
            if (timing->task() == task)
                result.append(timing);
    return result;
}

namespace {

HVCDTiming* latestModified(const QList<HVCDTiming*>& timings)
{
    HVCDTiming* latest = nullptr;
    for (HVCDTiming* candidate : timings)
        if (!latest || modifiedOf(candidate) >= modifiedOf(latest))
            latest = candidate;
    return latest;
}

} // namespace

HVCDTiming* HVCDTask::getMostRecentlyModifiedRunningTiming() const
{
    return latestModified(runningTimingsOf(this, false));
}

HVCDTiming* HVCDTask::getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant() const
{
    const QList<HVCDTiming*> running = runningTimingsOf(this, true);
    if (running.isEmpty())
        return nullptr;
    // Task by task in the subtree's order; on equal dates the earlier task's timing wins.
    HVCDTiming* latest = nullptr;
    for (const HVCDTask* task : getDescendantTasksAndThisTask()) {
        QList<HVCDTiming*> own;
        for (HVCDTiming* timing : running)
            if (timing->task() == task)
                own.append(timing);
        HVCDTiming* candidate = latestModified(own);
        if (candidate && (!latest || modifiedOf(candidate) > modifiedOf(latest)))
            latest = candidate;
    }
    return latest;
}

HVCDTiming* HVCDTask::getMostRecentlyModifiedTiming() const
{
    const QList<HVCDTiming*> found =
        fetchTimings(this, key("task.uuid") == uuid(), {{QStringLiteral("modified"), true}});
    return found.isEmpty() ? nullptr : found.last();
}

HVCDTask* HVCDTask::getLastModifiedUnarchivedLeafTask_inContext(HVManagedObjectContext* context)
{
    return lastUsedLeaf(context, 0);
}

HVCDTask* HVCDTask::getMostRecentUnarchivedLeafTask_inContext(HVManagedObjectContext* context)
{
    return lastUsedLeaf(context, 1);
}

// ---- Rounding -------------------------------------------------------------------------------

void HVCDTask::setRounding(qint16 code)
{
    Keys::rounding.set(this, code);
    // Bring the rounded caches of the sets this code applies to up to date.
    if (!hasChildren()) {
        for (HVCDTimingSet* set : timingSets())
            set->recalculateRoundedDuration();
        return;
    }
    for (const HVCDTask* descendant : getDescendantTasks()) {
        if (descendant->rounding() != -1)
            continue;
        for (HVCDTimingSet* set : descendant->timingSets())
            set->recalculateRoundedDuration();
    }
}

void HVCDTask::setRoundingType(qint16 type)
{
    HVManagedObjectContext* context = this->context();
    const RoundingParts effective(getProperRounding());
    if (!context || type == effective.type)
        return;
    context->processPendingChanges();
    HVNamedUndoGroup group(context, kSetRoundingType);

    const qint32 minutes = effective.minutes < 1 ? 1 : effective.minutes;
    qint32 code = -1;
    if (type >= 1)
        code = type * 100 + minutes;
    else if (parentTask() && type != -1)
        code = minutes;   // no rounding, the minutes kept for later
    setRounding(qint16(code));

    context->processPendingChanges();
    context->saveThroughDelegate();
}

void HVCDTask::setRoundingMinutes(qint16 minutes)
{
    HVManagedObjectContext* context = this->context();
    const RoundingParts effective(getProperRounding());
    if (!context || minutes == effective.minutes)
        return;
    context->processPendingChanges();
    HVNamedUndoGroup group(context, kSetRoundingMinutes);

    qint32 code = effective.type * 100 + minutes;
    if (const HVCDTask* parent = parentTask()) {
        const RoundingParts inherited(parent->getProperRounding());
        if (minutes == inherited.minutes && effective.type == inherited.type)
            code = -1;
    }
    setRounding(qint16(code));
    const qint16 stored = rounding();
    if (hasChildren() && stored >= 0) {
        // Descendants that now say what they would inherit follow the task again.
        for (HVCDTask* descendant : getDescendantTasks()) {
            if (descendant->rounding() == stored)
                descendant->setRounding(-1);
        }
    }

    context->processPendingChanges();
    context->saveThroughDelegate();
}

bool HVCDTask::anyTaskHasRoundingEnabled_inContext(HVManagedObjectContext* context)
{
    const QList<HVCDTask*> tasks = getAllTasks_inContext(context);
    return hvAnyOf(tasks, [](const HVCDTask* t) { return t->rounding() > 100; });
}

bool HVCDTask::aHiddenInDataSelectionSubtaskHasRoundingEnabled() const
{
    const HVTaskQueryState state = HVTaskQueryState::current();
    const QList<HVCDTask*> children = childTasks();
    return hvAnyOf(children, [&state](const HVCDTask* child) {
        if (child->rounding() < 100)
            return false;
        if (state.filtersByArchivedState() && !state.shows(child))
            return false;
        if (!child->isVisibleInDataSelection())
            return true;
        const QList<HVCDTask*> grandchildren = child->childTasks();
        return hvAnyOf(grandchildren, [](const HVCDTask* g) { return !g->isVisibleInDataSelection(); });
    });
}
