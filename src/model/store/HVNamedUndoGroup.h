// A named undo group on a context's undo manager for the life of a scope (nothing when
// the context has no undo manager). Operations that are one user action of their own open
// one, save, and let it close.
#pragma once

#include "model/store/HVManagedObjectContext.h"

#include "platform/UndoRegistrar.h"

class HVNamedUndoGroup
{
public:
    HVNamedUndoGroup(HVManagedObjectContext* context, const QString& actionName = {})
        : m_undo(context ? context->undoManager() : nullptr)
    {
        if (!m_undo)
            return;
        m_undo->beginUndoGrouping();
        if (!actionName.isEmpty())
            m_undo->setActionName(actionName);
    }
    ~HVNamedUndoGroup()
    {
        if (m_undo)
            m_undo->endUndoGrouping();
    }
    HVNamedUndoGroup(const HVNamedUndoGroup&) = delete;
    HVNamedUndoGroup& operator=(const HVNamedUndoGroup&) = delete;

    void setActionName(const QString& name)
    {
        if (m_undo)
            m_undo->setActionName(name);
    }

private:
    UndoRegistrar* m_undo;
};
