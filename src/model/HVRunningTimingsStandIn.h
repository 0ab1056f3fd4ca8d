// Stand-in for the running-timing look-ups of a task until the task operations that own
// them are on main; to be replaced by HVCDTask::getRunningTimings,
// getRunningTimingsOfThisTaskAndAllDescendants and hasARunningTiming.
#pragma once

#include "HVCDTask.h"
#include "HVCDTiming.h"

namespace HVRunningTimingsStandIn {

inline QList<HVCDTiming*> runningTimings(const HVCDTask* task)
{
    QList<HVCDTiming*> result = task->timings();
    result.removeIf([](HVCDTiming* t) { return !t->running(); });
    return result;
}

inline QList<HVCDTiming*> runningTimingsOfTaskAndDescendants(const HVCDTask* task)
{
    QList<HVCDTiming*> result;
    for (const HVCDTask* each : task->getDescendantTasksAndThisTask())
        result.append(runningTimings(each));
    return result;
}

inline bool hasRunningTiming(const HVCDTask* task) { return !runningTimings(task).isEmpty(); }

} // namespace HVRunningTimingsStandIn
