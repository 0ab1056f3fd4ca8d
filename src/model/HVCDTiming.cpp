/*
 * Reads a timing's relationships by key name from the managed object and derives its day and
 * running state from them; the end date alone decides whether it runs.
 */
#include "model/HVCDTiming.h"

#include "model/HVCDOrigin.h"
#include "model/HVCDTask.h"
#include "model/HVCDTimingSet.h"
#include "model/HVModelUtil.h"

#include "platform/Clock.h"

HVCDTask* HVCDTiming::task() const { return static_cast<HVCDTask*>(toOne("task")); }
HVCDOrigin* HVCDTiming::origin() const { return static_cast<HVCDOrigin*>(toOne("origin")); }
void HVCDTiming::setOrigin(HVCDOrigin* origin) { setToOne(QStringLiteral("origin"), origin); }
QList<HVCDTimingSet*> HVCDTiming::timingSets() const { return hvCastList<HVCDTimingSet>(toMany("timingSets")); }
HVCDTimingSet* HVCDTiming::firstTimingSet() const { return static_cast<HVCDTimingSet*>(toOne("firstTimingSet")); }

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
    // The dereference never meets an empty optional: running() reads an absent end date as the
    // reference date, so that case takes the clock.
    return running() ? Clock::shared().now() : *endDate();
}
