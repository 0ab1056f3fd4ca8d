// What a row of the timings table holds: a timing or a daily timing set. Both answer the
// same questions for that use; views tell the two kinds apart with dynamic_cast.
#pragma once

#include <QString>

class HVCDTask;

class HVTimingSetOrTiming
{
public:
    virtual ~HVTimingSetOrTiming() = default;
    virtual HVCDTask* task() const = 0;
    virtual qint32 absDay() const = 0;
    virtual bool running() const = 0;
    virtual QString uuid() const = 0;
    virtual double duration() const = 0;
    virtual double durationWithRounding() const = 0;
    virtual QString note() const = 0;
    virtual void setNote(const QString& note) = 0;
    virtual void assignToTask(HVCDTask* task) = 0;
};
