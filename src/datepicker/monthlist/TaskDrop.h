// A leaf task dropped on a day of the month list: the add-timing popover opens for it,
// beside the day, with its date field fixed. Refused (false, nothing shown or changed)
// without the popover, without a store, and for a uuid that names no task. Main thread.
#pragma once

#include <QRect>
#include <QString>

class AddTimingPopoverInterface;
class HVManagedObjectContext;
class QWidget;

namespace TaskDrop {

bool openAddTiming(AddTimingPopoverInterface* popover, HVManagedObjectContext* context, const QString& uuid,
                   QWidget* view, QRect rect);

} // namespace TaskDrop
