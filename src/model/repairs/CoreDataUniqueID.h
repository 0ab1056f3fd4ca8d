// A unique-id record of the first data model (the identity of a task or entry elsewhere).
#pragma once

#include "model/repairs/HVV1Model.h"
#include "model/store/HVEntityProperty.h"

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <optional>

class CoreDataTask;
class CoreDataTimedEntry;
class ManagedObjectContext;

class CoreDataUniqueID : public ManagedObject
{
public:
    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVV1Model::model, HVV1Entity::UniqueID};
        static inline const HVAttribute<qint64> uid{entity, "uid"};
        static inline const HVAttribute<qint64> tid{entity, "tid"};
        static inline const HVAttribute<qint16> origin{entity, "origin"};
        static inline const HVAttribute<qint32> timezoneOffset{entity, "timezoneOffset"};
        static inline const HVAttribute<double> seconds{entity, "seconds"};
        static inline const HVAttribute<std::optional<Date>> date{entity, "date"};
        static inline const HVToOne<CoreDataTask> task{entity, "task"};
        static inline const HVToOne<CoreDataTimedEntry> timedEntry{entity, "timedEntry"};
    };

    qint64 uid() const { return Keys::uid.get(this); }
    qint64 tid() const { return Keys::tid.get(this); }
    qint16 origin() const { return Keys::origin.get(this); }
    qint32 timezoneOffset() const { return Keys::timezoneOffset.get(this); }
    double seconds() const { return Keys::seconds.get(this); }
    std::optional<Date> date() const { return Keys::date.get(this); }

    CoreDataTask* task() const;
    CoreDataTimedEntry* timedEntry() const;

    // The number of unique-id records in the application's first-version context; 0 when
    // there is none or the count fails.
    static quint64 getUIDCount();
    static quint64 getUIDCount_inContext(ManagedObjectContext* context);
};
