/*
 * Finds the settings and lookups that timing code needs. A rounding question goes from an object
 * to its context and on to a delegate, so the object and context overloads give the same answer.
 */
#include "model/HVTimingSupport.h"

#include "model/HVManagedObjectContext.h"
#include "model/HVModelSchema.h"

#include "platform/objectgraph/ManagedObjectModel.h"

#include "util/HVCalendar.h"

namespace HVTimingSupport {

// A null context and a context without a delegate both fall back to the application's delegate,
// which roundingEnabled still tests for null.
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
    // The application's delegate is not tried here: hvNewDayHour gets null instead.
    return hvNewDayHour(context ? context->delegate() : nullptr);
}

QString currentTimeZoneName()
{
    return QString::fromUtf8(HVCalendar::hvCalendar().timeZone().id());
}

int propertyNumber(const QString& entity, const QString& key)
{
    const EntityDescription* description = HVModelSchema::model().entity(entity);
    const int number = description ? description->propertyNumber(key) : -1;
    Q_ASSERT(number >= 0);
    return number;
}

} // namespace HVTimingSupport
