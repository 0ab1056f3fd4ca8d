#include "model/HVCDTimingSet.h"

#include "model/HVCDTask.h"
#include "model/HVCDTiming.h"
#include "model/HVModelSchema.h"
#include "model/HVModelUtil.h"
#include "model/HVTimingSupport.h"

HVCDTask* HVCDTimingSet::task() const
{
    static const int number = HVTimingSupport::propertyNumber(HVEntity::TimingSet, QStringLiteral("task"));
    return static_cast<HVCDTask*>(toOne(number));
}

QList<HVCDTiming*> HVCDTimingSet::timings() const
{
    static const int number = HVTimingSupport::propertyNumber(HVEntity::TimingSet, QStringLiteral("timings"));
    return hvCastList<HVCDTiming>(toMany(number));
}
QList<HVCDTiming*> HVCDTimingSet::firstTimings() const { return hvCastList<HVCDTiming>(toMany("firstTimings")); }
