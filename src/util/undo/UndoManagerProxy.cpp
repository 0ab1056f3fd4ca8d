/*
 * Carries a prepared target from prox_setTarget to the next forwardInvocation, which passes it and
 * the call to the undo manager; each preparation serves one call.
 */
#include "util/undo/UndoManagerProxy.h"

#include "util/undo/GroupUndoManager.h"
#include "util/undo/InternalInconsistencyError.h"

void UndoManagerProxy::prox_setTarget(const void* target)
{
    if (target == this)
        throw InternalInconsistencyError(
            QStringLiteral("bizarre internal inconsistency - attempt to set proxy as its own target"));
    m_nextTarget = target;
}

void UndoManagerProxy::forwardInvocation(const QString& selector, std::function<void()> call)
{
    if (!m_nextTarget)
        throw InternalInconsistencyError(
            QStringLiteral("invalid forwardInvocation (proxy) without preparing"));
    // Cleared before the manager is called, so even if that throws, the next call needs a new
    // preparation.
    const void* target = m_nextTarget;
    m_nextTarget = nullptr;
    m_undoManager->setNextTarget(target);
    m_undoManager->forwardInvocation(selector, std::move(call));
}
