// Which timings of a task (or of its subtree) run, which were touched last, the task used
// last, and the task's rounding setting with the setters behind the task info popover.
#include "model/HVCDTask.h"

#include "model/HVCDTiming.h"
#include "model/HVCDTimingSet.h"
#include "model/HVManagedObjectContext.h"
#include "model/HVModelSchema.h"
#include "model/HVModelUtil.h"
#include "model/HVNamedUndoGroup.h"
#include "model/HVTaskQueryState.h"

using namespace pred;

namespace {

const QString kSetRoundingType = QStringLiteral("Set Task Rounding Type");
const QString kSetRoundingMinutes = QStringLiteral("Set Task Rounding Minutes");

// A running timing is recognised by an end date equal to the reference date, not by a missing one.
// The task is matched by its uuid.
Predicate runningOf(const HVCDTask* task)
{
    return key("task.uuid") == task->uuid() && key("endDate") == Date::referenceDate();
}

// A task without a context yields an empty list, so callers need no check of their own.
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

// A leaf is a task without child tasks. The sort puts the newest updatedDate first, so the first
// hit is the answer whichever limit the caller passes.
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

// Splits a rounding code, which is type * 100 + minutes: 215 gives type 2 and 15 minutes, 15 gives
// type 0 and 15 minutes. Division truncates toward zero, so -1 gives type 0 and minutes -1.
struct RoundingParts
{
    qint32 type;
    qint32 minutes;
    explicit RoundingParts(qint32 code) : type(code / 100), minutes(code - (code / 100) * 100) {}
};

} // namespace

// ---- Running timings and recent use ---------------------------------------------------------

bool HVCDTask::hasARunningTiming() const
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return false;
    FetchRequest request(HVEntity::Timing, runningOf(this));
    // One match settles the question, so the count need not go further.
    request.setFetchLimit(1);
    StoreError error;
    return context->countForFetchRequest(request, &error) > 0;
}

bool HVCDTask::thisTaskOrAnyDescendantHasARunningTiming() const
{
    // Asks the store once for each task until one has a running timing.
    const QList<HVCDTask*> tasks = getDescendantTasksAndThisTask();
    return hvAnyOf(tasks, [](const HVCDTask* t) { return t->hasARunningTiming(); });
}

QList<HVCDTiming*> HVCDTask::getRunningTimings() const { return fetchTimings(this, runningOf(this)); }

QList<HVCDTiming*> HVCDTask::getRunningTimingsOfThisTaskAndAllDescendants() const
{
    QList<HVCDTiming*> result;
    for (const HVCDTask* task : getDescendantTasksAndThisTask())
        result.append(task->getRunningTimings());
    return result;
}

HVCDTiming* HVCDTask::getMostRecentlyModifiedRunningTiming() const
{
    // The sort is ascending, so the latest timing is the last one.
    const QList<HVCDTiming*> found = fetchTimings(this, runningOf(this), {{QStringLiteral("modified"), true}});
    return found.isEmpty() ? nullptr : found.last();
}

HVCDTiming* HVCDTask::getMostRecentlyModifiedRunningTimingOfThisTaskOrAnyDescendant() const
{
    HVCDTiming* latest = nullptr;
    for (const HVCDTask* task : getDescendantTasksAndThisTask()) {
        HVCDTiming* candidate = task->getMostRecentlyModifiedRunningTiming();
        // The strict comparison keeps the earlier candidate on a tie, including when neither has a
        // modified date.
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
    // The code is stored before the recalculation, which has to work with the new setting.
    Keys::rounding.set(this, code);
    // Bring the rounded caches of the sets this code applies to up to date.
    if (!hasChildren()) {
        for (HVCDTimingSet* set : timingSets())
            set->recalculateRoundedDuration();
        return;
    }
    // With children, only descendants whose code is -1, meaning that they inherit, are
    // recalculated; those with a code of their own are left alone, and so are this task's own
    // sets.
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
    // The comparison uses the rounding in effect, which may be inherited, so choosing the type
    // already in effect stores nothing.
    const RoundingParts effective(getProperRounding());
    if (!context || type == effective.type)
        return;
    // Processing pending changes before the group opens keeps earlier edits out of this undo step;
    // the call after the change brings its edits in before the group closes at the end of the
    // method.
    context->processPendingChanges();
    HVNamedUndoGroup group(context, kSetRoundingType);

    // A code of 0 or -1 has no usable minutes, so choosing type 2 then stores 201. With 215 in
    // effect, type 1 stores 115, and type 0 stores 15 on a subtask but -1 on a top-level task.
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

    // The minutes must stay below 100, or they would spill into the type.
    qint32 code = effective.type * 100 + minutes;
    if (const HVCDTask* parent = parentTask()) {
        const RoundingParts inherited(parent->getProperRounding());
        // A setting equal to the parent's is stored as -1, so the task follows later changes of
        // the parent. With 215 here and 210 in effect at the parent, choosing 10 minutes stores
        // -1, while choosing 5 stores 205.
        if (minutes == inherited.minutes && effective.type == inherited.type)
            code = -1;
    }
    setRounding(qint16(code));
    const qint16 stored = rounding();
    // After a return to -1 there is no code of its own to compare the descendants with.
    if (hasChildren() && stored >= 0) {
        // Descendants that now say what they would inherit follow the task again.
        for (HVCDTask* descendant : getDescendantTasks()) {
            // Goes through setRounding() so that the timing sets concerned are recalculated as
            // well.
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
    // Only a task's own code counts: 115 does, 15 and -1 do not. Inheriting tasks need no lookup,
    // because the ancestor holding the code is in the list too.
    return hvAnyOf(tasks, [](const HVCDTask* t) { return t->rounding() > 100; });
}

bool HVCDTask::aHiddenInDataSelectionSubtaskHasRoundingEnabled() const
{
    // The query state is read once, so all children are judged by the same filter.
    const HVTaskQueryState state = HVTaskQueryState::current();
    const QList<HVCDTask*> children = childTasks();
    return hvAnyOf(children, [&state](const HVCDTask* child) {
        // A child that inherits (-1) or has type 0 is passed over together with its own children.
        if (child->rounding() < 100)
            return false;
        if (state.filtersByArchivedState() && !state.shows(child))
            return false;
        if (!child->isVisibleInDataSelection())
            return true;
        // A visible child still counts when one of its children is hidden; the grandchild's own
        // rounding and archived state are not looked at.
        const QList<HVCDTask*> grandchildren = child->childTasks();
        return hvAnyOf(grandchildren, [](const HVCDTask* g) { return !g->isVisibleInDataSelection(); });
    });
}
