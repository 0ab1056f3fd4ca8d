// A timing as a script sees it: read-only values taken from the stored timing on every read.
// A value a script assigns to the start, end or a duration is kept in this object, never
// read, and never reaches the timing. The timing is held by a handle that notices deletion:
// once it is gone the values read empty. Main thread only.
#pragma once

#include "platform/Date.h"
#include "model/timings/HVCDTiming.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QString>

#include <optional>


class HVScriptTiming
{
public:
    explicit HVScriptTiming(HVCDTiming* timing = nullptr) : m_timing(timing) {}

    HVCDTiming* timing() const { return m_timing.get(); }
    void setTiming(HVCDTiming* timing) { m_timing = timing; }

    // The timing's uuid ("" without timing).
    QString uniqueID() const;
    // The uuid of the timing's task ("" without).
    QString relatedTaskID() const;
    // The stored start; none without timing or start.
    std::optional<Date> startDate() const;
    // The stored end: the reference date while the timing runs.
    std::optional<Date> endDate() const;
    // Seconds from the start to the end, up to now while it runs (0 without timing).
    double durationInSeconds() const;
    // That duration rounded with the task's effective rounding (also while it runs).
    double durationIncludingRounding() const;

    // What a script assigns: kept here, never read back, never written to the timing.
    void setStartDate(std::optional<Date> date) { m_assignedStartDate = date; }
    void setEndDate(std::optional<Date> date) { m_assignedEndDate = date; }
    void setDurationInSeconds(double seconds) { m_assignedDuration = seconds; }
    void setDurationIncludingRounding(double seconds) { m_assignedRoundedDuration = seconds; }

private:
    WeakObjectHandle<HVCDTiming> m_timing;
    std::optional<Date> m_assignedStartDate;
    std::optional<Date> m_assignedEndDate;
    double m_assignedDuration = 0;
    double m_assignedRoundedDuration = 0;
};
