/*
 * Decides whether a dragged task may be dropped on a record, and carries out the drop.
 * draggedLeafTask() holds all the conditions, and both the hover test and performDrop() go through
 * it, so what is offered and what is done follow the same rules.
 */
#include "controls/fields/HVPathControlDrop.h"

#include "controls/drag/HVDataSelectionDrag.h"

#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVTimingSetOrTiming.h"

namespace {

ManagedObject* liveObject(HVTimingSetOrTiming* record)
{
    auto* object = dynamic_cast<ManagedObject*>(record);
    return object && object->isValid() && !object->isDeleted() ? object : nullptr;
}

} // namespace

HVCDTask* HVPathControlDrop::draggedLeafTask(const QMimeData* mime, HVTimingSetOrTiming* record)
{
    const QString uuid = HVDataSelectionDrag::plainString(mime);
    ManagedObject* object = liveObject(record);
    if (uuid.isEmpty() || !object)
        return nullptr;
    HVManagedObjectContext* context = hvContextOf(object);
    if (!context)
        return nullptr;
    // Looked up in the record's own context, so that the two can be linked.
    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, context);
    if (!task || task->hasChildren())
        return nullptr;
    const HVCDTask* current = record->task();
    // Dropping on the present task is refused, which spares an undo step without effect.
    if (!current || current->uuid() == uuid)
        return nullptr;
    return task;
}

bool HVPathControlDrop::performDrop(const QMimeData* mime, HVTimingSetOrTiming* record)
{
    // Checked again at the drop: the store may have changed while the drag was under way,
    // and a record must never be moved to no task.
    HVCDTask* task = draggedLeafTask(mime, record);
    if (!task)
        return false;
    // Not null here: draggedLeafTask() has just found the record live and its context present.
    HVManagedObjectContext* context = hvContextOf(liveObject(record));
    // Lives until the return, so the save falls inside the group too.
    HVNamedUndoGroup group(context, QString::fromLatin1(kAssignTaskActionName));
    record->assignToTask(task);
    context->saveThroughDelegate();
    return true;
}
