#include "datepicker/monthlist/TaskDrop.h"

#include "app/interfaces/AddTimingPopoverInterface.h"
#include "model/tasks/HVCDTask.h"

namespace TaskDrop {

bool openAddTiming(AddTimingPopoverInterface* popover, HVManagedObjectContext* context, const QString& uuid,
                   QWidget* view, QRect rect)
{
    if (!popover || !context || uuid.isEmpty())
        return false;
    // A uuid that names no task would open a popover whose Add records nothing.
    HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, context);
    if (!task)
        return false;
    popover->setTask(task);
    popover->showRelativeToRect(rect, view);
    popover->setDatePickerEnabled(false);
    popover->setAllowedToShowExpandedDatePicker(false);
    return true;
}

} // namespace TaskDrop
