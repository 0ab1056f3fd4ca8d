// Archiving and unarchiving a task or its subtasks (each one named undo step, saved), former
// ids, and the counts over archived state that the context menus and exports use.
#include "model/tasks/HVCDTask.h"

#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVModelSchema.h"
#include "model/store/HVModelUtil.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/timings/HVCDTiming.h"

#include "platform/Feedback.h"

namespace {

const QString kUIDSeparator = QStringLiteral("///");

// Stops `timings` through the timer controller without saving. False when they cannot be
// stopped (no controller, or it refused: the application is locked); the refusal is heard.
bool stopThroughTimerController(HVManagedObjectContext* context, const QList<HVCDTiming*>& timings)
{
    if (timings.isEmpty())
        return true;
    HVDelegate* delegate = context->delegate();
    HVTimerControllerService* controller = delegate ? delegate->timerController() : nullptr;
    if (!controller) {
        Feedback::shared().playRefusalSound();
        return false;
    }
    // The controller plays the refusal sound itself when it refuses.
    if (!controller->stopTimings(timings, false))
        return false;
    const bool allStopped = !hvAnyOf(timings, [](HVCDTiming* t) { return t->isValid() && !t->isDeleted() && t->running(); });
    if (!allStopped)
        Feedback::shared().playRefusalSound();
    return allStopped;
}

void unarchiveAncestors(HVCDTask* task)
{
    if (HVCDTask* parent = task->parentTask()) {
        parent->setIsArchived(false);
        if (HVCDTask* grandparent = parent->parentTask())
            grandparent->setIsArchived(false);
    }
}

bool isLeaf(const HVCDTask* task) { return !task->hasChildren(); }

} // namespace

// ---- Archive and unarchive --------------------------------------------------------------------

void HVCDTask::archive()
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return;
    HVNamedUndoGroup group(context, QStringLiteral("Archive Task"));
    // Archived tasks leave the panel: their timers must not keep running unseen.
    if (!stopThroughTimerController(context, getRunningTimingsOfThisTaskAndAllDescendants()))
        return;
    for (HVCDTask* task : getDescendantTasksAndThisTask())
        task->setIsArchived(true);
    context->saveThroughDelegate();
}

void HVCDTask::unArchive()
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return;
    HVNamedUndoGroup group(context, QStringLiteral("Unarchive Task"));
    for (HVCDTask* task : getDescendantTasksAndThisTask())
        task->setIsArchived(false);
    unarchiveAncestors(this);
    context->saveThroughDelegate();
}

void HVCDTask::archiveSubtasks()
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return;
    HVNamedUndoGroup group(context, QStringLiteral("Archive Subtasks"));
    const QList<HVCDTask*> descendants = getDescendantTasks();
    for (HVCDTask* descendant : descendants) {
        if (!stopThroughTimerController(context, descendant->getRunningTimings()))
            return;
    }
    for (HVCDTask* descendant : descendants) {
        descendant->setIsArchived(true);
        descendant->setIsVisibleInMenuBar(false);
    }
    context->saveThroughDelegate();
}

void HVCDTask::unArchiveSubtasks()
{
    HVManagedObjectContext* context = this->context();
    if (!context)
        return;
    HVNamedUndoGroup group(context, QStringLiteral("Unarchive Subtasks"));
    for (HVCDTask* descendant : getDescendantTasks())
        descendant->setIsArchived(false);
    if (HVCDTask* parent = parentTask())
        parent->setIsArchived(false);
    // Archiving the subtasks took them out of the panel's list; unarchiving brings them back
    // under the task where the list shows it (its children as one whole tier, their own
    // subtasks left collapsed). Without this they came back hidden: the task listed with no
    // way to open them until a restart.
    if (!isArchived() && isVisibleInMenuBar())
        for (HVCDTask* child : childTasks())
            if (!child->isVisibleInMenuBar())
                child->setIsVisibleInMenuBar(true);
    context->saveThroughDelegate();
}

// ---- Former ids ---------------------------------------------------------------------------------

void HVCDTask::addUID(const QString& uid)
{
    if (uid.isEmpty())
        return;
    const QString present = uids();
    setUids(present.isEmpty() ? uid : present + kUIDSeparator + uid);
}

quint64 HVCDTask::numberOfUIDs() const
{
    const QString present = uids();
    return present.isNull() ? 0 : quint64(present.split(kUIDSeparator).size());
}

// ---- Counts over archived state ---------------------------------------------------------------

qint32 HVCDTask::archivedStateOfDescendantLeafTasks() const
{
    quint64 archived = 0;
    quint64 unarchived = 0;
    for (const HVCDTask* descendant : getDescendantTasks()) {
        if (!isLeaf(descendant))
            continue;
        (descendant->isArchived() ? archived : unarchived) += 1;
    }
    if (archived == 0)
        return 0;
    return unarchived == 0 ? 1 : 2;
}

quint64 HVCDTask::numberOfUnarchivedChildren() const
{
    return hvCountIf(childTasks(), [](HVCDTask* c) { return !c->isArchived(); });
}

qint64 HVCDTask::numberOfArchivedSubtasks() const
{
    return qint64(hvCountIf(getDescendantTasks(), [](HVCDTask* d) { return d->isArchived(); }));
}

qint64 HVCDTask::numberOfUnarchivedSubtasks() const
{
    return qint64(hvCountIf(getDescendantTasks(), [](HVCDTask* d) { return !d->isArchived(); }));
}

QList<HVCDTask*> HVCDTask::archivedSubtasksAdvanced() const
{
    QList<HVCDTask*> result = getDescendantTasks();
    result.removeIf([](HVCDTask* d) { return !d->isArchived() && !d->hasAnArchivedDescendantTask(); });
    return result;
}

qint64 HVCDTask::numberOfArchivedSubtasksAdvanced() const { return archivedSubtasksAdvanced().size(); }

QList<HVCDTask*> HVCDTask::unarchivedSubtasksAdvanced() const
{
    QList<HVCDTask*> result = getDescendantTasks();
    result.removeIf([](HVCDTask* d) { return d->isArchived() || d->archivedStateOfDescendantLeafTasks() == 1; });
    return result;
}

qint64 HVCDTask::numberOfUnarchivedSubtasksAdvanced() const { return unarchivedSubtasksAdvanced().size(); }

qsizetype HVCDTask::numberOfArchivedTasks_inContext(HVManagedObjectContext* context)
{
    return context ? context->count(HVEntity::Task, pred::key("isArchived") == true) : 0;
}
