// A timed entry of the first data model.
#pragma once

#include "model/repairs/HVV1Model.h"
#include "model/store/HVEntityProperty.h"

#include "platform/Date.h"
#include "platform/objectgraph/ManagedObject.h"

#include <QList>
#include <QStringList>

#include <optional>

class CoreDataTask;
class CoreDataUniqueID;

class CoreDataTimedEntry : public ManagedObject
{
public:
    // ---- Stored properties (HVEntityProperty.h) ---------------------------------------------
    struct Keys
    {
        static inline const HVEntityRef entity{&HVV1Model::model, HVV1Entity::TimedEntry};
        static inline const HVAttribute<std::optional<Date>> startDate{entity, "startDate"};
        static inline const HVAttribute<std::optional<Date>> endDate{entity, "endDate"};
        static inline const HVAttribute<std::optional<Date>> maxDate{entity, "maxDate"};
        static inline const HVAttribute<qint32> absDay{entity, "absDay"};
        static inline const HVAttribute<qint32> day{entity, "day"};
        static inline const HVAttribute<double> duration{entity, "duration"};
        static inline const HVAttribute<QString> notes{entity, "notes"};
        static inline const HVAttribute<std::optional<qint32>> timezoneOffset{entity, "timezoneOffset"};
        static inline const HVToOne<CoreDataTask> task{entity, "task"};
        static inline const HVToMany<CoreDataUniqueID> uniqueIDs{entity, "uniqueIDs"};
    };

    std::optional<Date> startDate() const { return Keys::startDate.get(this); }
    std::optional<Date> endDate() const { return Keys::endDate.get(this); }
    std::optional<Date> maxDate() const { return Keys::maxDate.get(this); }
    qint32 absDay() const { return Keys::absDay.get(this); }
    qint32 day() const { return Keys::day.get(this); }
    double duration() const { return Keys::duration.get(this); }
    QString notes() const { return Keys::notes.get(this); }
    // Seconds from GMT; nullopt when not stored.
    std::optional<qint32> timezoneOffset() const { return Keys::timezoneOffset.get(this); }

    CoreDataTask* task() const;
    QList<CoreDataUniqueID*> uniqueIDs() const;

    // "﹆Grandparent ❯ Parent ❯ Task" by the tier of the entry's task ("﹆Task" at the top;
    // empty without task).
    QString getFullTaskName() const;
    // The names of that path, top first, without the marks.
    QStringList taskNameArray() const;
};
