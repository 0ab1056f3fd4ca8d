// STAND-INS for task operations that other parts of the model are building right now
// (the archived-state counts of subtasks and the time of a task in a range under the
// show-tasks mode). The task sets, day ranges and chart queries call them
// here until the real operations are on the main line; then these go.
#pragma once

#include "HVDate.h"

#include <QList>

#include <optional>

class HVCDTask;
class HVCDTimingSet;
class HVManagedObjectContext;

namespace HVStandIn {

// 0 no descendant leaf archived (or no descendants), 1 all, 2 some.
qint32 archivedStateOfDescendantLeafTasks(const HVCDTask* task);
QList<HVCDTask*> archivedSubtasksAdvanced(const HVCDTask* task);
QList<HVCDTask*> unarchivedSubtasksAdvanced(const HVCDTask* task);
// Unrounded seconds of the task's leaves (by the show-tasks mode) in [first, last].
double getTimeConsideringArchivedStateBetweenStartHVDate(const HVCDTask* task, HVDate first, HVDate last);

} // namespace HVStandIn
