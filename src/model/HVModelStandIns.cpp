// STAND-INS: see HVModelStandIns.h. Remove once the real operations have landed.
#include "HVModelStandIns.h"

#include "HVCDTask.h"
#include "HVCDTimingSet.h"
#include "HVManagedObjectContext.h"
#include "HVModelSchema.h"
#include "HVModelUtil.h"

#include "HVUserDefaults2.h"

namespace HVStandIn {

QList<HVCDTask*> getDescendantTasksAndThisTask(const HVCDTask* task)
{
    QList<HVCDTask*> tasks = task->getDescendantTasks();
    tasks.append(const_cast<HVCDTask*>(task));
    return tasks;
}

namespace {
QList<HVCDTask*> descendantsByArchiveAndThisTask(const HVCDTask* task, bool archived)
{
    QList<HVCDTask*> tasks;
    for (HVCDTask* t : task->getDescendantTasks())
        if (t->isArchived() == archived)
            tasks.append(t);
    tasks.append(const_cast<HVCDTask*>(task));
    return tasks;
}
} // namespace

QList<HVCDTask*> getUnarchivedDescendantTasksAndThisTask(const HVCDTask* task)
{
    return descendantsByArchiveAndThisTask(task, false);
}

QList<HVCDTask*> getArchivedDescendantTasksAndThisTask(const HVCDTask* task)
{
    return descendantsByArchiveAndThisTask(task, true);
}

std::optional<QList<HVCDTimingSet*>> getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(
    const HVCDTask* task, HVManagedObjectContext* context)
{
    QList<HVCDTask*> tasks;
    switch (HVUserDefaults2::showTasks()) {
    case 3: tasks = getDescendantTasksAndThisTask(task); break;
    case 2: tasks = getUnarchivedDescendantTasksAndThisTask(task); break;
    case 1: tasks = getArchivedDescendantTasksAndThisTask(task); break;
    default: return std::nullopt;
    }
    if (!context)
        return QList<HVCDTimingSet*>();
    ObjectList objects;
    for (HVCDTask* t : tasks)
        objects.append(t);
    return context->fetch<HVCDTimingSet>(HVEntity::TimingSet, pred::key("task").in(objects),
                                         {{QStringLiteral("absDay"), true}});
}

QList<HVCDTask*> getArchivedLeafDescendants(const HVCDTask* task)
{
    QList<HVCDTask*> leaves;
    for (HVCDTask* child : task->childTasks()) {
        if (child->hasChildren()) {
            for (HVCDTask* grandchild : child->childTasks())
                if (grandchild->isArchived())
                    leaves.append(grandchild);
        } else if (child->isArchived()) {
            leaves.append(child);
        }
    }
    return leaves;
}

QList<HVCDTask*> getUnarchivedLeafDescendants(const HVCDTask* task)
{
    QList<HVCDTask*> leaves;
    for (HVCDTask* child : task->childTasks()) {
        if (child->isArchived())
            continue;
        if (child->hasChildren()) {
            for (HVCDTask* grandchild : child->childTasks())
                if (!grandchild->isArchived())
                    leaves.append(grandchild);
        } else {
            leaves.append(child);
        }
    }
    return leaves;
}

qint32 archivedStateOfDescendantLeafTasks(const HVCDTask* task)
{
    const QList<HVCDTask*> descendants = task->getDescendantTasks();
    if (descendants.isEmpty())
        return 0;
    int archived = 0;
    int unarchived = 0;
    for (const HVCDTask* t : descendants) {
        if (t->hasChildren())
            continue;
        (t->isArchived() ? archived : unarchived) += 1;
    }
    if (unarchived == 0)
        return 1;
    return archived > 0 ? 2 : 0;
}

QList<HVCDTask*> archivedSubtasksAdvanced(const HVCDTask* task)
{
    QList<HVCDTask*> result;
    for (HVCDTask* t : task->getDescendantTasks())
        if (t->isArchived() || t->hasAnArchivedDescendantTask())
            result.append(t);
    return result;
}

QList<HVCDTask*> unarchivedSubtasksAdvanced(const HVCDTask* task)
{
    QList<HVCDTask*> result;
    for (HVCDTask* t : task->getDescendantTasks())
        if (!t->isArchived() && archivedStateOfDescendantLeafTasks(t) != 1)
            result.append(t);
    return result;
}

double getTimeConsideringArchivedStateBetweenStartHVDate(const HVCDTask* task, HVDate first, HVDate last)
{
    auto setsOf = [first, last](const HVCDTask* t) {
        double sum = 0;
        for (const HVCDTimingSet* set : t->timingSets())
            if (set->absDay() >= first && set->absDay() <= last)
                sum += set->duration();
        return sum;
    };
    if (!task->hasChildren())
        return setsOf(task);
    double total = 0;
    for (const HVCDTask* child : task->getChildTasksConsideringArchiveState()) {
        if (!child->hasChildren()) {
            total += setsOf(child);
            continue;
        }
        for (const HVCDTask* grandchild : child->getChildTasksConsideringArchiveState())
            total += setsOf(grandchild);
    }
    return total;
}

} // namespace HVStandIn
