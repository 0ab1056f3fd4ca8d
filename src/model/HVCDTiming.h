// One recorded span of time of one task. A running timing has its end date at the
// reference date (an absent end date reads the same).
#pragma once

#include "HVTimingSetOrTiming.h"

#include "Date.h"
#include "ManagedObject.h"

#include <optional>

class HVCDOrigin;
class HVCDTask;
class HVCDTimingSet;

class HVCDTiming : public ManagedObject, public HVTimingSetOrTiming
{
public:
    std::optional<Date> startDate() const { return dateValue("startDate"); }
    std::optional<Date> endDate() const { return dateValue("endDate"); }
    QString note() const { return stringValue("note"); }
    QString timezone() const { return stringValue("timezone"); }
    // Seconds after midnight at which the timing's days begin; -1 when not yet set.
    qint32 newDayOffset() const { return qint32(intValue("newDayOffset", -1)); }
    QString uuid() const override { return stringValue("uuid"); }
    std::optional<Date> modified() const { return dateValue("modified"); }
    qint16 billing() const { return qint16(intValue("billing")); }

    HVCDTask* task() const override;
    HVCDOrigin* origin() const;
    void setOrigin(HVCDOrigin* origin);
    QList<HVCDTimingSet*> timingSets() const;
    HVCDTimingSet* firstTimingSet() const;

    // The day number of the first timing set; 0 without sets.
    qint32 absDay() const override;
    bool running() const override;
    // Now while running, else the end date.
    Date currentEndDate() const;
};
