// A timed entry of the first data model.
#pragma once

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
    std::optional<Date> startDate() const { return dateValue("startDate"); }
    std::optional<Date> endDate() const { return dateValue("endDate"); }
    std::optional<Date> maxDate() const { return dateValue("maxDate"); }
    qint32 absDay() const { return qint32(intValue("absDay")); }
    qint32 day() const { return qint32(intValue("day")); }
    double duration() const { return doubleValue("duration"); }
    QString notes() const { return stringValue("notes"); }
    // Seconds from GMT; nullopt when not stored.
    std::optional<qint32> timezoneOffset() const;

    CoreDataTask* task() const;
    QList<CoreDataUniqueID*> uniqueIDs() const;

    // "﹆Grandparent ❯ Parent ❯ Task" by the tier of the entry's task ("﹆Task" at the top;
    // empty without task).
    QString getFullTaskName() const;
    // The names of that path, top first, without the marks.
    QStringList taskNameArray() const;
};
