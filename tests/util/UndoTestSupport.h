// Fakes shared by the undo manager tests: a save delegate that counts and a notification
// recorder.
#pragma once

#include "util/undo/GroupUndoManager.h"
#include "platform/NotificationCenter.h"
#include "util/undo/UndoSaveDelegate.h"

#include <QObject>
#include <QStringList>

#include <functional>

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
