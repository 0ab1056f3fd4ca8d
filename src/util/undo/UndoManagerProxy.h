// The recorder handed out by GroupUndoManager::prepareWithInvocationTarget: the next call
// given to it becomes an undo task for the prepared target.
//
//     undoManager.prepareWithInvocationTarget(task).forwardInvocation(
//         QStringLiteral("setTaskName"), [task, old] { task->setTaskName(old); });
#pragma once

#include <QString>

#include <functional>

class GroupUndoManager;

class UndoManagerProxy
{
public:
    explicit UndoManagerProxy(GroupUndoManager* undoManager) : m_undoManager(undoManager) {}
    UndoManagerProxy(const UndoManagerProxy&) = delete;
    UndoManagerProxy& operator=(const UndoManagerProxy&) = delete;

    // Throws when given the proxy itself.
    void prox_setTarget(const void* target);
    const void* nextTarget() const { return m_nextTarget; }

    // Records `call` (named `selector`) for the prepared target and clears the target.
    // Throws when no target was prepared.
    void forwardInvocation(const QString& selector, std::function<void()> call);

private:
    GroupUndoManager* m_undoManager;
    const void* m_nextTarget = nullptr;
};
