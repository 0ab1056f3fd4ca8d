// What the object store needs of an undo manager: the grouped undo manager of the
// application implements it; the store's own tests use a minimal one.
#pragma once

#include <QSet>

#include <QString>

#include <functional>

// Posted by an undo manager on NotificationCenter::defaultCenter(), with itself as the
// object, at its checkpoints: before a group closes, when a nested group opens, before an
// undo or redo. The object store observes it to register the pending changes into the
// group still open.
inline const QString NSUndoManagerCheckpointNotification = QStringLiteral("NSUndoManagerCheckpointNotification");

class UndoRegistrar
{
public:
    virtual ~UndoRegistrar() = default;

    // Records `call` as the undo of a change. `target` identifies the object the call acts
    // on (for removal by target and for coalescing); `selector` names the operation.
    // Dropped while registration is disabled.
    virtual void registerUndoWithTarget(const void* target, const QString& selector,
                                        std::function<void()> call) = 0;

    virtual bool isUndoRegistrationEnabled() const = 0;
    // Calls nest: each disable needs one enable.
    virtual void disableUndoRegistration() = 0;
    virtual void enableUndoRegistration() = 0;

    virtual bool isUndoing() const = 0;
    virtual bool isRedoing() const = 0;

    virtual void beginUndoGrouping() = 0;
    virtual void endUndoGrouping() = 0;
    virtual qint64 groupingLevel() const = 0;
    virtual void setActionName(const QString& name) = 0;

    // Removes every recorded call aimed at `target` (an object that goes away for good).
    virtual void removeAllActionsWithTarget(const void* target) = 0;
    // The same for many targets at once (a context going away with all its objects).
    virtual void removeAllActionsWithTargets(const QSet<const void*>& targets)
    {
        for (const void* t : targets)
            removeAllActionsWithTarget(t);
    }
};

