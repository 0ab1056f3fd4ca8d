// The import's target on the data model: the model's creators and look-ups on one context
// (the run's private child context, or the main context for the first-version migration),
// used on that context's thread.
#pragma once

#include "exchange/import/ImportTarget.h"

class HVManagedObjectContext;

class ModelImportTarget : public ImportTarget
{
public:
    explicit ModelImportTarget(HVManagedObjectContext* context) : m_context(context) {}

    // Deletes every timing, task and timing set of `context` (a restore's first step; with
    // `andOrigins` also every origin: clearing all data). Saves nothing. False when a fetch
    // failed (then what was deleted must be discarded).
    static bool deleteAllRecords(HVManagedObjectContext* context, bool andOrigins);

    QList<Origin> allOrigins() override;
    OriginKey keyOf(Origin origin) override;
    Origin originFromDescription(const OriginValues& values) override;
    Origin originOfThisDevice(qint16 type) override;
    Task findTask(const QString& uuidOrUid) override;
    Task createTask(const TaskValues& values, Task parent) override;
    bool taskHasTimings(Task task) override;
    bool timingExists(const QString& uuid) override;
    bool createTiming(const TimingValues& values, Task task) override;
    void finish(const QList<Task>& createdTasks) override;

private:
    HVManagedObjectContext* m_context;
};
