#include "HVCDTimingSet.h"

#include "HVCDTask.h"
#include "HVCDTiming.h"
#include "HVModelUtil.h"

HVCDTask* HVCDTimingSet::task() const { return static_cast<HVCDTask*>(toOne("task")); }
QList<HVCDTiming*> HVCDTimingSet::timings() const { return hvCastList<HVCDTiming>(toMany("timings")); }
QList<HVCDTiming*> HVCDTimingSet::firstTimings() const { return hvCastList<HVCDTiming>(toMany("firstTimings")); }
