/*
 * Saves through the delegate, counts with a failure read as zero, and finds an object's
 * application context.
 */
#include "model/store/HVManagedObjectContext.h"

void HVManagedObjectContext::saveThroughDelegate()
{
    if (HVDelegate* d = delegate())
        d->saveContext(this);
}

qsizetype HVManagedObjectContext::count(const QString& entity, const Predicate& predicate)
{
    StoreError error;
    const qsizetype n = countForFetchRequest(FetchRequest(entity, predicate), &error);
    return n < 0 ? 0 : n;
}

HVManagedObjectContext* hvContextOf(const ManagedObject* object)
{
    // The cast also gives nullptr for an object living in a plain ManagedObjectContext.
    return object ? dynamic_cast<HVManagedObjectContext*>(object->managedObjectContext()) : nullptr;
}
