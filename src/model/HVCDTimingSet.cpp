/*
 * Passes the relationship accessors through to the typed entries of Keys, so reads and writes of
 * one relationship share one key.
 */
#include "model/HVCDTimingSet.h"

#include "model/HVCDTask.h"
#include "model/HVCDTiming.h"

HVCDTask* HVCDTimingSet::task() const { return Keys::task.get(this); }
void HVCDTimingSet::setTask(HVCDTask* task) { Keys::task.set(this, task); }
QList<HVCDTiming*> HVCDTimingSet::timings() const { return Keys::timings.get(this); }
QList<HVCDTiming*> HVCDTimingSet::firstTimings() const { return Keys::firstTimings.get(this); }
