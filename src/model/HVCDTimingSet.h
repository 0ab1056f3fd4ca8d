// The aggregate of one task's timings on one day; one set per task and day.
#pragma once

#include "HVTimingSetOrTiming.h"

#include "ManagedObject.h"

class HVCDTask;
class HVCDTiming;

class HVCDTimingSet : public ManagedObject, public HVTimingSetOrTiming
{
public:
    static constexpr const char* kUUID = "doesnotmatter";

    qint32 absDay() const override { return qint32(intValue("absDay")); }
    void setAbsDay(qint32 v) { setValue("absDay", int(v)); }
    // The same day as year*10000 + month*100 + day.
    qint32 day() const { return qint32(intValue("day")); }
    void setDay(qint32 v) { setValue("day", int(v)); }
    // Stored seconds of the finished timings within the day.
    double durationExcludingRunningTimings() const { return doubleValue("duration"); }
    double roundedDuration() const { return doubleValue("roundedDuration", -1.0); }
    qint16 cachedRounding() const { return qint16(intValue("cachedRounding", -1)); }
    bool running() const override { return boolValue("running"); }

    HVCDTask* task() const override;
    QList<HVCDTiming*> timings() const;
    QList<HVCDTiming*> firstTimings() const;

    // Every set answers the same constant: sets have no identity of their own.
    QString uuid() const override { return QString::fromLatin1(kUUID); }
};
