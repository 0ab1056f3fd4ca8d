/*
 * Reads a stored timing for scripts, fetching it through the weak handle on each call, so a timing
 * deleted between two reads gives empty values and no dangling pointer. Nothing is cached here,
 * and the values a script assigned are not consulted.
 */
#include "app/scripting/HVScriptTiming.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

QString HVScriptTiming::uniqueID() const
{
    const HVCDTiming* timing = m_timing.get();
    return timing ? timing->uuid() : QString();
}

QString HVScriptTiming::relatedTaskID() const
{
    const HVCDTiming* timing = m_timing.get();
    const HVCDTask* task = timing ? timing->task() : nullptr;
    return task ? task->uuid() : QString();
}

std::optional<Date> HVScriptTiming::startDate() const
{
    const HVCDTiming* timing = m_timing.get();
    return timing ? timing->startDate() : std::nullopt;
}

std::optional<Date> HVScriptTiming::endDate() const
{
    const HVCDTiming* timing = m_timing.get();
    return timing ? timing->endDate() : std::nullopt;
}

// A result of 0 does not tell a missing timing from one without length; uniqueID() is empty for
// the former.
double HVScriptTiming::durationInSeconds() const
{
    const HVCDTiming* timing = m_timing.get();
    return timing ? timing->duration() : 0.0;
}

double HVScriptTiming::durationIncludingRounding() const
{
    // The live duration, rounded: the stored end of a running timing is the reference date,
    // which would give a large negative duration.
    const HVCDTiming* timing = m_timing.get();
    return timing ? timing->getRoundedDurationFromDuration(timing->duration()) : 0.0;
}
