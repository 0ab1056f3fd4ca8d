/*
 * Reads a set's links to its task and timings, and writes the task link, through the typed
 * properties in Keys.
 */
#include "model/timings/HVCDTimingSet.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

HVCDTask* HVCDTimingSet::task() const { return Keys::task.get(this); }
void HVCDTimingSet::setTask(HVCDTask* task) { Keys::task.set(this, task); }
QList<HVCDTiming*> HVCDTimingSet::timings() const { return Keys::timings.get(this); }
QList<HVCDTiming*> HVCDTimingSet::firstTimings() const { return Keys::firstTimings.get(this); }
