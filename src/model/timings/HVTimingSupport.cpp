/*
 * Answers timing questions from a context's delegate; the overloads taking an object first find
 * its context and then share the context overloads' path.
 */
#include "model/timings/HVTimingSupport.h"

#include "model/store/HVManagedObjectContext.h"

#include "util/dates/HVCalendar.h"

namespace HVTimingSupport {

HVDelegate* delegateFor(HVManagedObjectContext* context)
{
    HVDelegate* delegate = context ? context->delegate() : nullptr;
    return delegate ? delegate : HVDelegate::applicationDelegate();
}

HVDelegate* delegateFor(const ManagedObject* object)
{
    return delegateFor(hvContextOf(object));
}

bool roundingEnabled(HVManagedObjectContext* context)
{
    const HVDelegate* delegate = delegateFor(context);
    return delegate && delegate->roundingEnabled();
}

bool roundingEnabled(const ManagedObject* object)
{
    return roundingEnabled(hvContextOf(object));
}

int newDayHour(HVManagedObjectContext* context)
{
    // Unlike rounding, this does not fall back to the application's delegate: a context without
    // its own passes nullptr on, even while an application delegate exists.
    return hvNewDayHour(context ? context->delegate() : nullptr);
}

QString currentTimeZoneName()
{
    return QString::fromUtf8(HVCalendar::hvCalendar().timeZone().id());
}

} // namespace HVTimingSupport
