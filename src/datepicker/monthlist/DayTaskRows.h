// The lines of the day's tasks popover (the date picker's right click). A colour dot of a
// day stands for a task and the time of its descendants that day (a collapsed parent, a
// selected parent); the popover lists the tasks themselves: for each dot, the task and
// its descendants that have time on the day (a timing set of that day), in display order,
// each with its own colour, so that the content shows each task with its full path. A dot
// whose task is gone, or under which no task has time that day, stays as it is. A task
// met under two dots is listed once. Main thread (the main context).
#pragma once

#include "app/interfaces/DayTasksContentInterface.h"
#include "util/dates/HVDate.h"

#include <QList>

class HVManagedObjectContext;

namespace DayTaskRows {

QList<DayTaskEntry> rows(const QList<DayTaskEntry>& dots, HVDate day, HVManagedObjectContext* context);

} // namespace DayTaskRows
