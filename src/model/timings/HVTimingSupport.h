// What the timing and timing-set operations ask of the application, in one place.
#pragma once

#include "model/services/HVDelegate.h"

#include <QString>

class ManagedObject;
class HVManagedObjectContext;

namespace HVTimingSupport {

// The delegate of the object's context, else the application's delegate (nullptr when none).
HVDelegate* delegateFor(const ManagedObject* object);
HVDelegate* delegateFor(HVManagedObjectContext* context);
// The application's rounding switch as seen from the object; off without a delegate.
bool roundingEnabled(const ManagedObject* object);
bool roundingEnabled(HVManagedObjectContext* context);
// The new-day hour of the context's own delegate (0 without one).
int newDayHour(HVManagedObjectContext* context);
// The name of the working calendar's zone, as new timings store it.
QString currentTimeZoneName();

} // namespace HVTimingSupport
