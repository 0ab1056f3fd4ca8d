// Stored fields, relationships, the display-order chain and the tree walks of a task.
#include "model/tasks/HVCDTask.h"

#include "model/queries/HVTaskQueryState.h"
#include "model/records/HVCDOrigin.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"

namespace {

// Bound of every walk along the chain: a walk longer than the number of tasks + 2 has
// met a circle.
qsizetype chainBound(const HVCDTask* task)
{
    // Without a context the bound is 2, so the walks below give up after a step or two. With 3
    // tasks it is 5, while a sound chain needs at most 2 moves, so reaching the bound proves a
    // circle.
    HVManagedObjectContext* context = task->context();
    return (context ? HVCDTask::numberOfTasks_inContext(context) : 0) + 2;
}

} // namespace

void HVCDTask::setValue(const QString& key, const QVariant& value)
{
    // Both writes go to the base class: the stamp is a plain store that does not pass through this
    // override again. Writing updatedDate directly takes the path below and stamps nothing.
    if (key == Keys::date.key()) {
        ManagedObject::setValue(key, value);
        ManagedObject::setValue(Keys::updatedDate.key(), QVariant::fromValue(Clock::shared().now()));
        return;
    }
    ManagedObject::setValue(key, value);
}

QList<HVCDTiming*> HVCDTask::timings() const { return Keys::timings.get(this); }
QList<HVCDTimingSet*> HVCDTask::timingSets() const { return Keys::timingSets.get(this); }
QList<HVCDOrigin*> HVCDTask::origins() const { return Keys::origins.get(this); }
void HVCDTask::addOrigin(HVCDOrigin* origin) { Keys::origins.add(this, origin); }

HVManagedObjectContext* HVCDTask::context() const { return hvContextOf(this); }

// ---- Display order ------------------------------------------------------------------------

namespace {

// The one task of `predicate` (head or tail); repairs the chain once when there is not
// exactly one.
HVCDTask* chainEnd(HVManagedObjectContext* context, const Predicate& predicate)
{
    if (!context)
        return nullptr;
    QList<HVCDTask*> found = context->fetch<HVCDTask>(HVEntity::Task, predicate);
    if (found.size() == 1)
        return found.first();
    // An empty context has no chain ends and needs no repair. No end among existing tasks means a
    // closed circle, which does.
    if (found.isEmpty() && HVCDTask::numberOfTasks_inContext(context) == 0)
        return nullptr;
    // The repair relinks tasks, so even a lookup of the top or bottom task can change data. It
    // runs once; if several ends remain afterwards, the first one fetched is returned.
    HVCDTask::fixTaskChain_inContext(context);
    found = context->fetch<HVCDTask>(HVEntity::Task, predicate);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

HVCDTask* HVCDTask::getTopTask_inContext(HVManagedObjectContext* context)
{
    return chainEnd(context, pred::key("prevTask").isNil());
}

HVCDTask* HVCDTask::getBottomTask_inContext(HVManagedObjectContext* context)
{
    return chainEnd(context, pred::key("nextTask").isNil());
}

// Looks up two levels at most, which reaches the top only because the tree has three tiers. A
// top-level task is its own root.
HVCDTask* HVCDTask::getRootTask() const
{
    HVCDTask* parent = parentTask();
    if (!parent)
        return const_cast<HVCDTask*>(this);
    HVCDTask* grandparent = parent->parentTask();
    return grandparent ? grandparent : parent;
}

// Relies on the subtree following its task directly in the chain: the first task met that is not a
// descendant is the answer. Gives nullptr when the subtree ends the chain or when the bound runs
// out in a circle.
HVCDTask* HVCDTask::getNextTaskSkippingDescendants() const
{
    qsizetype steps = chainBound(this);
    HVCDTask* task = nextTask();
    while (task && task->isDescendantOf(this) && --steps > 0)
        task = task->nextTask();
    return steps > 0 ? task : nullptr;
}

// Never null: the tail returns itself, and in a circle the result is whichever task the walk stood
// on when the bound ran out.
HVCDTask* HVCDTask::getLastTask() const
{
    qsizetype steps = chainBound(this);
    auto* task = const_cast<HVCDTask*>(this);
    while (task->nextTask() && --steps > 0)
        task = task->nextTask();
    return task;
}

// Walks back to the head on each call, so the cost grows with the position. In a circle the result
// is the bound itself, for example 5 with 3 tasks, which no sound chain yields.
qint32 HVCDTask::viewPosition() const
{
    const qsizetype bound = chainBound(this);
    qint32 steps = 0;
    for (HVCDTask* task = prevTask(); task && steps < bound; task = task->prevTask())
        ++steps;
    return steps;
}

// Walks outward from the first given task, forward appending and backward prepending, and keeps
// only the wanted tasks. For the chain A B C D and the input C, A, D, the forward walk gives C, D
// and the backward walk puts A in front. A task given twice appears once in a sorted result; lists
// of fewer than two come back unchanged.
std::optional<QList<HVCDTask*>> HVCDTask::sortArrayOfTasksByViewPosition(const QList<HVCDTask*>& tasks,
                                                                         HVManagedObjectContext* inContext)
{
    if (tasks.size() < 2)
        return tasks;
    const QSet<HVCDTask*> wanted(tasks.cbegin(), tasks.cend());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qsizetype bound = (inContext ? numberOfTasks_inContext(inContext) : tasks.size()) + 2;
        QList<HVCDTask*> result;
        QSet<HVCDTask*> met;
        bool circle = false;
        qsizetype steps = 0;
        for (HVCDTask* task = tasks.first(); task && !circle; task = task->nextTask()) {
            if (++steps > bound)
                circle = true;
            else if (wanted.contains(task)) {
                // Meeting a wanted task twice reveals a circle before the bound does. The set is
                // kept for the backward walk, so a task reached from both sides counts too.
                circle = met.contains(task);
                met.insert(task);
                result.append(task);
            }
        }
        // Each direction gets the full bound. The backward walk starts at prevTask because the
        // forward one has already added the first task.
        steps = 0;
        for (HVCDTask* task = tasks.first()->prevTask(); task && !circle; task = task->prevTask()) {
            if (++steps > bound)
                circle = true;
            else if (wanted.contains(task)) {
                circle = met.contains(task);
                met.insert(task);
                result.prepend(task);
            }
        }
        if (!circle)
            return result;
        // Repairs only after the first attempt; the second walks the relinked chain with fresh
        // results.
        if (attempt == 0)
            fixTaskChain_inContext(inContext ? inContext : tasks.first()->context());
    }
    // The repair could not bring the chain into one line: keep the given order.
    return tasks;
}

std::optional<QList<HVCDTask*>> HVCDTask::sortSetOfTasksByViewPosition(const QSet<HVCDTask*>& tasks,
                                                                       HVManagedObjectContext* inContext)
{
    // The set's order is arbitrary, which only changes where the walk starts, since it runs in
    // both directions.
    return sortArrayOfTasksByViewPosition(QList<HVCDTask*>(tasks.cbegin(), tasks.cend()), inContext);
}

// ---- Tree walks -----------------------------------------------------------------------------

QList<HVCDTask*> HVCDTask::getDescendantTasks() const
{
    // Covers two levels. Children A (with a1, a2) and B give a1, a2, A, B, so a caller handling
    // the list in order meets children before their parent.
    QList<HVCDTask*> result;
    for (HVCDTask* child : childTasks()) {
        result.append(child->childTasks());
        result.append(child);
    }
    return result;
}

QList<HVCDTask*> HVCDTask::getChildTasksConsideringArchiveState() const
{
    return getChildTasksConsideringArchiveState(HVTaskQueryState::current());
}

QList<HVCDTask*> HVCDTask::getChildTasksConsideringArchiveState(const HVTaskQueryState& state) const
{
    QList<HVCDTask*> children = childTasks();
    if (state.filtersByArchivedState()) {
        // Filters the local list only; the stored relationship keeps its children.
        children.removeIf(
            [&state](HVCDTask* c) { return !state.shows(c, HVTaskQueryState::Reach::TaskOrArchivedDescendant); });
    }
    return children;
}
