// Where the CSV import pass puts what it reads: tasks of CSV imports (origin kind 2) looked
// up by name under their parent and created, and timings. ModelCsvImportTarget works on
// the model; tests and fuzzing use a store of plain values. Records are opaque handles.
#pragma once

#include "platform/Date.h"

#include <QString>

class CsvImportTarget
{
public:
    using Task = void*;
    // The origin kind of everything a CSV import makes.
    static constexpr qint16 kOriginType = 2;

    virtual ~CsvImportTarget() = default;
    // The task named `name` (exact, case significant) under `parent` (nullptr: the top tier)
    // that came from a CSV import; of several, the last; nullptr when none.
    virtual Task findTask(const QString& name, Task parent) = 0;
    virtual Task createTask(const QString& name, Task parent) = 0;
    // False when the timing was refused.
    virtual bool createTiming(Date start, Date end, Task task, const QString& notes) = 0;
};
