// STAND-INS for task operations that other parts of the model are building right now
// (descendant lists, leaf lists, the archived-state counts and the time of a task in a
// range under the show-tasks mode). The task sets, day ranges and chart queries call them
// here until the real operations are on the main line; then these go.
#pragma once

#include "HVDate.h"

#include <QList>

#include <optional>

class HVCDTask;
class HVCDTimingSet;
class HVManagedObjectContext;

namespace HVStandIn {

// Descendants (children, each after its own children) followed by the task.
QList<HVCDTask*> getDescendantTasksAndThisTask(const HVCDTask* task);
// Each descendant tested on its own for being archived (or not), then the task.
QList<HVCDTask*> getUnarchivedDescendantTasksAndThisTask(const HVCDTask* task);
QList<HVCDTask*> getArchivedDescendantTasksAndThisTask(const HVCDTask* task);
// The sets of the task and its descendants as the show-tasks mode shows them, by day;
// nullopt for a mode other than 1, 2 and 3.
std::optional<QList<HVCDTimingSet*>> getAllTimingSetsOfThisTaskAndAllChildrenSortedByDay_inContext(
    const HVCDTask* task, HVManagedObjectContext* context);
QList<HVCDTask*> getArchivedLeafDescendants(const HVCDTask* task);
QList<HVCDTask*> getUnarchivedLeafDescendants(const HVCDTask* task);
// 0 no descendant leaf archived (or no descendants), 1 all, 2 some.
qint32 archivedStateOfDescendantLeafTasks(const HVCDTask* task);
QList<HVCDTask*> archivedSubtasksAdvanced(const HVCDTask* task);
QList<HVCDTask*> unarchivedSubtasksAdvanced(const HVCDTask* task);
// Unrounded seconds of the task's leaves (by the show-tasks mode) in [first, last].
double getTimeConsideringArchivedStateBetweenStartHVDate(const HVCDTask* task, HVDate first, HVDate last);

} // namespace HVStandIn
