// The CSV import's target on the data model, on one context (the run's child context), used
// on that context's thread. Tasks are found through an index of the CSV-made tasks by
// parent and name, built at the first look-up and kept up to date with what is made here
// (a fetch per row would scan the whole store each time).
#pragma once

#include "exchange/csvimport/CsvImportTarget.h"

#include <QHash>
#include <QString>

class HVCDOrigin;
class HVCDTask;
class HVManagedObjectContext;

class ModelCsvImportTarget : public CsvImportTarget
{
public:
    explicit ModelCsvImportTarget(HVManagedObjectContext* context) : m_context(context) {}

    Task findTask(const QString& name, Task parent) override;
    Task createTask(const QString& name, Task parent) override;
    bool createTiming(Date start, Date end, Task task, const QString& notes) override;

private:
    struct Key
    {
        const HVCDTask* parent;
        QString name;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.parent, key.name); }
    void index();

    HVManagedObjectContext* m_context;
    bool m_indexed = false;
    HVCDOrigin* m_origin = nullptr;
    QHash<Key, HVCDTask*> m_tasks;
};
