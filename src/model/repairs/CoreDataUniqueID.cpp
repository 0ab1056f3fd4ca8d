/*
 * Reads a record's links to its task and entry, and counts the records of this entity with a fetch
 * request; the parameterless count only picks the context and delegates.
 */
#include "model/repairs/CoreDataUniqueID.h"

#include "model/repairs/CoreDataTask.h"
#include "model/repairs/CoreDataTimedEntry.h"
#include "model/repairs/HVV1Model.h"
#include "model/services/HVDelegate.h"
#include "model/store/HVManagedObjectContext.h"

#include "platform/objectgraph/FetchRequest.h"

CoreDataTask* CoreDataUniqueID::task() const { return Keys::task.get(this); }
CoreDataTimedEntry* CoreDataUniqueID::timedEntry() const { return Keys::timedEntry.get(this); }

quint64 CoreDataUniqueID::getUIDCount()
{
    HVDelegate* delegate = HVDelegate::applicationDelegate();
    return getUIDCount_inContext(delegate ? delegate->managedObjectContextV1() : nullptr);
}

quint64 CoreDataUniqueID::getUIDCount_inContext(ManagedObjectContext* context)
{
    if (!context)
        return 0;
    StoreError error;
    const qsizetype count = context->countForFetchRequest(FetchRequest(HVV1Entity::UniqueID), &error);
    // The sign is tested before the cast, since -1 as quint64 would read 18446744073709551615.
    return error.isError() || count < 0 ? 0 : quint64(count);
}
