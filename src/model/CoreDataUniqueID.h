// A unique-id record of the first data model (the identity of a task or entry elsewhere).
#pragma once

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <optional>

class CoreDataTask;
class CoreDataTimedEntry;
class ManagedObjectContext;

class CoreDataUniqueID : public ManagedObject
{
public:
    qint64 uid() const { return intValue("uid"); }
    qint64 tid() const { return intValue("tid"); }
    qint16 origin() const { return qint16(intValue("origin")); }
    qint32 timezoneOffset() const { return qint32(intValue("timezoneOffset")); }
    double seconds() const { return doubleValue("seconds"); }
    std::optional<Date> date() const { return dateValue("date"); }

    CoreDataTask* task() const;
    CoreDataTimedEntry* timedEntry() const;

    // The number of unique-id records in the application's first-version context; 0 when
    // there is none or the count fails.
    static quint64 getUIDCount();
    static quint64 getUIDCount_inContext(ManagedObjectContext* context);
};
