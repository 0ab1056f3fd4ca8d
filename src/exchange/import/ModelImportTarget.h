// The import's target on the data model: the model's creators and look-ups on one context
// (the run's private child context, or the main context for the first-version migration),
// used on that context's thread.
#pragma once

#include "exchange/import/ImportTarget.h"
#include "model/tasks/HVCDTask.h"

#include <QHash>
#include <QSet>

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
    // A merge looks every record up: through indexes built at the first look-up (the
    // context holds every record by then) and kept up to date with what is created here,
    // since a fetch per record would scan the whole store each time.
    void index();
    void indexTask(HVCDTask* task);

    HVManagedObjectContext* m_context;
    bool m_indexed = false;
    QHash<QString, HVCDTask*> m_tasksByUuid;
    QHash<QString, HVCDTask*> m_tasksByFormerId;
    QHash<const HVCDTask*, qint64> m_taskOrder; // the store's order: the later of two matches wins
    QSet<QString> m_timingUuids;
    // Where the next task goes in the display order (the tasks are only appended there).
    HVCDTask::ImportChain m_chain;
};
