// A named, ordered list of undo tasks (recorded calls and nested groups). Performing a
// group performs its tasks from the last added to the first.
#pragma once

#include <QSet>

#include "util/undo/ConcreteUndoTask.h"
#include "util/undo/UndoTask.h"

#include <QList>

class GroupUndoManager;

class UndoGroup final : public UndoTask
{
public:
    UndoGroup() = default;

    // Appends `task` and makes this group its parent. Throws for a null task.
    void addTask(UndoTaskPtr task);
    // Throws when `index` is not below the number of tasks.
    UndoTaskPtr taskAtIndex(quint64 index) const;
    // The last task when it is a recorded call, else nullptr.
    std::shared_ptr<ConcreteUndoTask> lastTaskIfConcrete() const;
    const QList<UndoTaskPtr>& tasks() const { return m_tasks; }
    // The recorded calls aimed at `target` (identity) with the operation `selector`;
    // a null target or a null selector does not filter. With neither, every task
    // (groups included).
    QList<UndoTaskPtr> tasksWithTarget(const void* target, const QString& selector = QString()) const;
    // True when the group holds, directly or in nested groups, a recorded call.
    bool hasTask() const;
    // Removes every recorded call aimed at `target`, here and in nested groups; a nested
    // group left without a recorded call goes too, unless it is the manager's open group.
    void removeTasksWithTarget(const void* target, const GroupUndoManager& undoManager);
    // The same for every target of `targets`, in one walk.
    void removeTasksWithTargets(const QSet<const void*>& targets, const GroupUndoManager& undoManager);

    // A null name is no name; an empty name is a name.
    void setActionName(const QString& name) { m_actionName = name; }
    QString actionName() const { return m_actionName; }
    void setActionIsDiscardable(bool discardable) { m_actionIsDiscardable = discardable; }
    bool actionIsDiscardable() const { return m_actionIsDiscardable; }

    void perform() override;
    QString description() const override;

private:
    QList<UndoTaskPtr> m_tasks;
    QString m_actionName;
    bool m_actionIsDiscardable = false;
};

using UndoGroupPtr = std::shared_ptr<UndoGroup>;
