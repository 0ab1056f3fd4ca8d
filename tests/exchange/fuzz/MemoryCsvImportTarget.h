// The CSV import's target as plain values: tasks with a name, a parent and whether a CSV
// import made them, and timings. For the tests of the import pass and for fuzzing.
#pragma once

#include "exchange/csvimport/CsvImportTarget.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class MemoryCsvImportTarget : public CsvImportTarget
{
public:
    struct TaskRecord
    {
        QString name;
        TaskRecord* parent = nullptr;
        bool fromCsv = true;
    };
    struct TimingRecord
    {
        Date start;
        Date end;
        TaskRecord* task = nullptr;
        QString notes;
    };

    // A task made by hand (never matched).
    TaskRecord* addHandMadeTask(const QString& name, TaskRecord* parent = nullptr)
    {
        m_tasks.push_back(std::make_unique<TaskRecord>(TaskRecord{name, parent, false}));
        return m_tasks.back().get();
    }

    Task findTask(const QString& name, Task parent) override
    {
        TaskRecord* found = nullptr;
        for (const auto& t : m_tasks)
            if (t->fromCsv && t->name == name && t->parent == parent)
                found = t.get();
        return found;
    }
    Task createTask(const QString& name, Task parent) override
    {
        m_tasks.push_back(std::make_unique<TaskRecord>(TaskRecord{name, static_cast<TaskRecord*>(parent), true}));
        return m_tasks.back().get();
    }
    bool createTiming(Date start, Date end, Task task, const QString& notes) override
    {
        if (!task || end < start)
            return false;
        timings.append({start, end, static_cast<TaskRecord*>(task), notes});
        return true;
    }

    qsizetype tasks() const { return qsizetype(m_tasks.size()); }
    // "Top/Child/Grandchild" of a task.
    static QString pathOf(const TaskRecord* t)
    {
        QString path;
        for (; t; t = t->parent)
            path = path.isEmpty() ? t->name : t->name + QLatin1Char('/') + path;
        return path;
    }
    QStringList taskPaths() const
    {
        QStringList paths;
        for (const auto& t : m_tasks)
            paths << pathOf(t.get());
        return paths;
    }

    QList<TimingRecord> timings;

private:
    std::vector<std::unique_ptr<TaskRecord>> m_tasks;
};
