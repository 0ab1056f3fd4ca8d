/*
 * Gives access to a timing's related objects through its Keys and derives from the stored fields
 * the day number, the running state and the end date to calculate with.
 */
#include "model/timings/HVCDTiming.h"

#include "model/records/HVCDOrigin.h"
#include "model/store/HVModelUtil.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTimingSet.h"

#include "platform/Clock.h"

HVCDTask* HVCDTiming::task() const { return Keys::task.get(this); }
HVCDOrigin* HVCDTiming::origin() const { return Keys::origin.get(this); }
void HVCDTiming::setOrigin(HVCDOrigin* origin) { Keys::origin.set(this, origin); }
QList<HVCDTimingSet*> HVCDTiming::timingSets() const { return Keys::timingSets.get(this); }
HVCDTimingSet* HVCDTiming::firstTimingSet() const { return Keys::firstTimingSet.get(this); }

qint32 HVCDTiming::absDay() const
{
    const HVCDTimingSet* set = firstTimingSet();
    return set ? set->absDay() : 0;
}

bool HVCDTiming::running() const
{
    return endDate().value_or(Date::referenceDate()) == Date::referenceDate();
}

Date HVCDTiming::currentEndDate() const
{
    // The end date has a value when it is dereferenced, because running() is true for an absent
    // one.
    return running() ? Clock::shared().now() : *endDate();
}
