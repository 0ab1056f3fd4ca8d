// An import target of plain values, for driving the readers without a store: records are
// kept in lists, looked up by a scan, refused as the model refuses them.
#pragma once

#include "exchange/import/ImportTarget.h"

#include <deque>

// Keeps what a reader creates and hands back the addresses of the stored records as handles, which
// later calls cast back to reach the record. Nothing is removed, so a handle stays valid as long
// as the target lives. Of a timing only its uuid and the count at its task are kept.
class MemoryImportTarget : public ImportTarget
{
public:
    struct StoredTask
    {
        TaskValues values;
        Task parent = nullptr;
        int timings = 0;
    };

    QList<Origin> allOrigins() override
    {
        QList<Origin> result;
        for (OriginValues& o : m_origins)
            result.append(&o);
        return result;
    }
    OriginKey keyOf(Origin origin) override { return static_cast<OriginValues*>(origin)->key; }
    Origin originFromDescription(const OriginValues& values) override
    {
        // The first description of a key wins: a later one with equal key gets the same handle,
        // and its other values are dropped.
        for (OriginValues& o : m_origins)
            if (o.key == values.key)
                return &o;
        m_origins.push_back(values);
        return &m_origins.back();
    }
    Origin originOfThisDevice(qint16 type) override
    {
        OriginValues values;
        values.key = {QStringLiteral("this device"), 501, type};
        return originFromDescription(values);
    }
    Task findTask(const QString& uuidOrUid) override
    {
        // Newest first, so the latest of several matching tasks is found. Uids match as whole
        // pieces: "12" is found in "12///34" but not in "123".
        for (auto it = m_tasks.rbegin(); it != m_tasks.rend(); ++it)
            if (it->values.uuid == uuidOrUid || it->values.uids.split(QStringLiteral("///")).contains(uuidOrUid))
                return &*it;
        return nullptr;
    }
    Task createTask(const TaskValues& values, Task parent) override
    {
        m_tasks.push_back({values, parent, 0});
        return &m_tasks.back();
    }
    bool taskHasTimings(Task task) override { return static_cast<StoredTask*>(task)->timings > 0; }
    bool timingExists(const QString& uuid) override { return m_timingUuids.contains(uuid); }
    bool createTiming(const TimingValues& values, Task task) override
    {
        // A refusal comes before either count changes. An end equal to the start is accepted, and
        // a repeated uuid is stored and counted again.
        if (values.uuid.isNull() || !task || !values.start || !values.end || *values.end < *values.start)
            return false;
        ++static_cast<StoredTask*>(task)->timings;
        m_timingUuids.append(values.uuid);
        return true;
    }
    void finish(const QList<Task>&) override {}

    qsizetype tasks() const { return qsizetype(m_tasks.size()); }
    qsizetype timings() const { return m_timingUuids.size(); }

private:
    std::deque<OriginValues> m_origins; // stable addresses: the handles
    std::deque<StoredTask> m_tasks;
    QStringList m_timingUuids;
};
