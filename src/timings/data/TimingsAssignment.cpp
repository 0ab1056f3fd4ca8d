/*
 * Moves rows to a leaf task and builds the nested entries for choosing one. The entries carry
 * titles and uuids instead of task pointers, and assign looks the uuid up again, so a task that
 * has gone or gained children since is refused. The tree is built by recursion, one tier per
 * level, with siblings in view order where the sort gives a result.
 */
#include "timings/data/TimingsAssignment.h"

#include "timings/data/TimingsNames.h"

#include "model/services/HVDelegate.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVTimingSetOrTiming.h"

#include <QSet>

namespace {

constexpr int kTiers = 3;

QList<HVCDTask*> sortedChildren(HVCDTask* parent, HVManagedObjectContext* context)
{
    const QList<HVCDTask*> children = parent->childTasks();
    const QSet<HVCDTask*> set(children.begin(), children.end());
    // The sort returns an optional; without a value the children keep the order childTasks gave.
    return HVCDTask::sortSetOfTasksByViewPosition(set, context).value_or(children);
}

void addTier(QList<TimingsAssignEntry>& into, const QList<HVCDTask*>& tasks, int tier, bool unarchivedOnly,
             HVManagedObjectContext* context)
{
    for (HVCDTask* task : tasks) {
        if (!task || (unarchivedOnly && task->isArchived()))
            continue;
        if (!task->hasChildren()) {
            into.append({task->taskName(), task->uuid(), {}});
            continue;
        }
        if (unarchivedOnly && task->numberOfUnarchivedChildren() == 0)
            continue;
        // The empty uuid marks a submenu. A parent on tier 3 is still listed, but with no
        // children, because the recursion stops there.
        TimingsAssignEntry parent{task->taskName(), QString(), {}};
        if (tier < kTiers)
            addTier(parent.children, sortedChildren(task, context), tier + 1, unarchivedOnly, context);
        into.append(std::move(parent));
    }
}

} // namespace

TimingsAssignment::Result TimingsAssignment::assign(const QList<ManagedObject*>& rows, const QString& taskUuid,
                                                    HVManagedObjectContext* context)
{
    if (!context || taskUuid.isEmpty())
        return Result::Refused;
    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(taskUuid, context);
    if (!task || task->hasChildren())
        return Result::Refused;
    bool changed = false;
    {
        HVNamedUndoGroup group(context, TimingsUndoNames::AssignTask);
        for (ManagedObject* object : rows) {
            // A null row fails the cast too, so isDeleted is not reached with a null pointer.
            auto* item = dynamic_cast<HVTimingSetOrTiming*>(object);
            if (!item || object->isDeleted())
                continue;
            // Rows already on the target are skipped so that they do not count as a change.
            const HVCDTask* current = item->task();
            if (current && current->uuid() == taskUuid)
                continue;
            item->assignToTask(task);
            changed = true;
        }
        // Pending changes are processed and saved while the group object is still alive; this also
        // runs when no row changed.
        context->processPendingChanges();
        if (HVDelegate* app = context->delegate())
            app->saveContext(context);
    }
    return changed ? Result::Changed : Result::Unchanged;
}

QList<TimingsAssignEntry> TimingsAssignment::recentTasks(HVManagedObjectContext* context)
{
    QList<TimingsAssignEntry> entries;
    if (!context)
        return entries;
    for (HVCDTask* task : HVCDTask::getMostRecentTasks_inContext(context))
        if (task)
            entries.append({task->getFullTaskNameForRecentTasks(), task->uuid(), {}});
    return entries;
}

QList<TimingsAssignEntry> TimingsAssignment::taskTree(HVManagedObjectContext* context, bool unarchivedOnly)
{
    QList<TimingsAssignEntry> entries;
    if (!context)
        return entries;
    const QList<HVCDTask*> top = unarchivedOnly ? HVCDTask::getAllUnarchivedTier1Tasks_inContext(context)
                                                : HVCDTask::getAllTier1CoreDataTasks_inContext(context);
    addTier(entries, HVCDTask::sortArrayOfTasksByViewPosition(top, context).value_or(top), 1, unarchivedOnly, context);
    return entries;
}
