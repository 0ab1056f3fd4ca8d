// Fakes shared by the undo manager tests: a scheduler whose 0-delay calls run when the
// test turns the event loop, a save delegate that counts, and a notification recorder.
#pragma once

#include <GroupUndoManager.h>
#include <NotificationCenter.h>
#include <Scheduler.h>
#include <UndoSaveDelegate.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class FakeScheduler final : public Scheduler
{
public:
    void scheduleAfter(const void* target, const QString& key, double, std::function<void()> fn) override
    {
        m_calls.push_back({target, key, std::move(fn)});
    }
    void scheduleRepeating(const void*, const QString&, double, std::function<void()>) override {}
    void cancel(const void* target, const QString& key) override
    {
        std::erase_if(m_calls, [&](const Call& c) { return c.target == target && c.key == key; });
    }
    void cancelAll(const void* target) override
    {
        std::erase_if(m_calls, [&](const Call& c) { return c.target == target; });
    }
    bool isScheduled(const void* target, const QString& key) const override
    {
        return std::any_of(m_calls.begin(), m_calls.end(),
                           [&](const Call& c) { return c.target == target && c.key == key; });
    }
    int pendingCount() const { return int(m_calls.size()); }
    // Turns the event loop once: runs every call scheduled so far.
    void runDue()
    {
        std::vector<Call> due;
        due.swap(m_calls);
        for (Call& c : due)
            c.fn();
    }

private:
    struct Call
    {
        const void* target;
        QString key;
        std::function<void()> fn;
    };
    std::vector<Call> m_calls;
};

class FakeSaveDelegate final : public UndoSaveDelegate
{
public:
    void saveMainContext() override
    {
        ++saves;
        if (onSave)
            onSave();
    }
    void rollbackMainContext() override { ++rollbacks; }
    int saves = 0;
    int rollbacks = 0;
    std::function<void()> onSave;
};

// Records the names (and user info) of every notification posted with one object.
class NotificationRecorder
{
public:
    explicit NotificationRecorder(const void* object)
    {
        NotificationCenter::defaultCenter().addObserver(&m_owner, QString(), object,
                                                        [this](const Notification& n) {
                                                            names.append(n.name);
                                                            userInfos.append(n.userInfo);
                                                        });
    }
    // The names without the checkpoints, which are posted on many occasions.
    QStringList namesWithoutCheckpoints() const
    {
        QStringList result;
        for (const QString& n : names)
            if (n != NSUndoManagerCheckpointNotification)
                result.append(n);
        return result;
    }
    void clear()
    {
        names.clear();
        userInfos.clear();
    }
    QStringList names;
    QList<QVariantMap> userInfos;

private:
    QObject m_owner;
};
