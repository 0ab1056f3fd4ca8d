// STAND-INS: see HVModelStandIns.h. Remove once the real operations have landed.
#include "HVModelStandIns.h"

#include "HVCDTask.h"
#include "HVCDTimingSet.h"
#include "HVManagedObjectContext.h"
#include "HVModelSchema.h"
#include "HVModelUtil.h"

#include "HVUserDefaults2.h"

namespace HVStandIn {

qint32 archivedStateOfDescendantLeafTasks(const HVCDTask* task)
{
    const QList<HVCDTask*> descendants = task->getDescendantTasks();
    if (descendants.isEmpty())
        return 0;
    int archived = 0;
    int unarchived = 0;
    for (const HVCDTask* t : descendants) {
        // Tasks with children are passed over, so their own archive flag has no say in the result.
        if (t->hasChildren())
            continue;
        (t->isArchived() ? archived : unarchived) += 1;
    }
    // With descendants present there is at least one leaf, so no unarchived leaf means all are
    // archived. Leaves 2 archived and 0 not give 1, 2 and 1 give 2, 0 and 3 give 0.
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
    // An unarchived leaf has state 0 and stays; an unarchived parent whose leaves are all archived
    // has state 1 and drops out.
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
    // A leaf counts its own sets whatever its archive flag; the mode only filters children.
    if (!task->hasChildren())
        return setsOf(task);
    // Sums two levels at most: leaf children, and the children of the others. Sets held by a task
    // that has children itself are skipped, except at the grandchild level.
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
