// The undo manager of the whole application: one history of undo groups, kept on an undo
// stack and a redo stack. A group holds recorded calls and nested groups. The first
// registration of an event opens a group that closes when the event loop next turns;
// groups that collect nothing are dropped; the number of groups kept can be limited;
// repeated registrations can be coalesced. Every undo and redo saves the main context
// through the save delegate while the group that collects the inverse calls is open.
//
// Misuse (closing a group that is not open, undo or redo at the wrong moment, enabling
// registration that was not disabled) throws InternalInconsistencyError.
//
// Main thread only.
#pragma once

#include "util/undo/UndoGroup.h"
#include "util/undo/UndoManagerProxy.h"

#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

class Scheduler;
class UndoSaveDelegate;

// Notifications posted on NotificationCenter::defaultCenter() with the manager as object
// (besides NSUndoManagerCheckpointNotification of platform/UndoRegistrar.h).
inline const QString NSUndoManagerDidOpenUndoGroupNotification =
    QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
inline const QString NSUndoManagerWillCloseUndoGroupNotification =
    QStringLiteral("NSUndoManagerWillCloseUndoGroupNotification");
inline const QString NSUndoManagerDidCloseUndoGroupNotification =
    QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");
inline const QString NSUndoManagerWillUndoChangeNotification =
    QStringLiteral("NSUndoManagerWillUndoChangeNotification");
inline const QString NSUndoManagerDidUndoChangeNotification =
    QStringLiteral("NSUndoManagerDidUndoChangeNotification");
inline const QString NSUndoManagerWillRedoChangeNotification =
    QStringLiteral("NSUndoManagerWillRedoChangeNotification");
inline const QString NSUndoManagerDidRedoChangeNotification =
    QStringLiteral("NSUndoManagerDidRedoChangeNotification");
// User-info key of the did-close notification when the closed action is discardable.
inline const QString NSUndoManagerGroupIsDiscardableKey =
    QStringLiteral("NSUndoManagerGroupIsDiscardableKey");

class GroupUndoManager : public UndoRegistrar
{
public:
    enum State : qint32 { Collecting = 0, Undoing = 1, Redoing = 2 };

    // `scheduler` closes the groups opened per event; nullptr uses Scheduler::shared().
    explicit GroupUndoManager(Scheduler* scheduler = nullptr);
    ~GroupUndoManager() override;
    GroupUndoManager(const GroupUndoManager&) = delete;
    GroupUndoManager& operator=(const GroupUndoManager&) = delete;

    // Saves (and on a failed undo or redo rolls back) the main context; not owned.
    void setSaveDelegate(UndoSaveDelegate* delegate) { m_saveDelegate = delegate; }
    UndoSaveDelegate* saveDelegate() const { return m_saveDelegate; }

    // Grouping.
    void beginUndoGrouping() override;
    void endUndoGrouping() override;
    qint64 groupingLevel() const override { return m_groupLevel; }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }
    // Opens the event's group when grouping by event and no group is open.
    void conditionallyBeginUndoGrouping();

    // Undo and redo.
    bool canUndo() const;
    bool canRedo(); // posts the checkpoint first
    virtual void undo();
    virtual void redo();
    void undoNestedGroup();
    bool isUndoing() const override { return m_state == Undoing; }
    bool isRedoing() const override { return m_state == Redoing; }

    // Registration.
    void enableUndoRegistration() override;
    void disableUndoRegistration() override;
    bool isUndoRegistrationEnabled() const override { return m_enableLevel >= 0; }
    // Records `call` as an undo task for `target`; `selector` names the operation (for
    // coalescing, menus and debugging). A null selector or an empty call is misuse.
    void registerUndoWithTarget(const void* target, const QString& selector,
                                std::function<void()> call) override;
    // The proxy primed with `target`: the next call given to it is recorded for `target`.
    UndoManagerProxy& prepareWithInvocationTarget(const void* target);
    // Records `call` for the target set by setNextTarget (what the proxy does).
    void forwardInvocation(const QString& selector, std::function<void()> call);
    void setNextTarget(const void* target) { m_nextTarget = target; }

    // Levels.
    quint64 levelsOfUndo() const { return m_levelsOfUndo; }
    // 0 keeps every group; otherwise both stacks are trimmed to the limit at once.
    void setLevelsOfUndo(quint64 levels);

    // Names and menu titles.
    void setActionName(const QString& name) override;
    void setActionIsDiscardable(bool discardable);
    QString undoActionName() const;
    QString redoActionName() const;
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle();
    QString undoMenuTitleForUndoActionName(const QString& name) const;
    QString redoMenuTitleForUndoActionName(const QString& name);

    // Removing.
    void removeAllActions();
    void removeAllActionsWithTarget(const void* target) override;
    void removeAllActionsWithTargets(const QSet<const void*>& targets) override;
    // Cancels the pending end-of-event close and forgets open groups; registration is
    // enabled again. Not a way to restore registration: use UndoRegistrationDisabler.
    void reset();

    bool automaticallyDiscardsEmptyGroups() const { return m_autoDeleteEmptyGroups; }
    void setAutomaticallyDiscardsEmptyGroups(bool discard) { m_autoDeleteEmptyGroups = discard; }
    void enableUndoTaskCoalescing() { m_coalescing = true; }
    void disableUndoTaskCoalescing() { m_coalescing = false; }
    bool isUndoTaskCoalescingEnabled() const { return m_coalescing; }
    // 0 compares a new task with the open group's last task only; any other kind with
    // every task of the open group.
    void setCoalescingKind(qint32 kind) { m_coalKind = kind; }
    qint32 coalescingKind() const { return m_coalKind; }
    void setRetainsTargets(bool retains) { m_retainsTargets = retains; }
    bool retainsTargets() const { return m_retainsTargets; }

    qint64 changeCount() const { return m_changeCount; }
    void resetChangeCount() { m_changeCount = 0; }

    // The history.
    UndoGroupPtr peekUndo() const;
    UndoGroupPtr peekRedo() const;
    quint64 numberOfUndoActions() const { return quint64(m_undoStack.size()); }
    quint64 numberOfRedoActions() const { return quint64(m_redoStack.size()); }
    UndoGroupPtr currentGroup() const { return m_openGroupRef; }
    const QList<UndoGroupPtr>& undoStack() const { return m_undoStack; }
    const QList<UndoGroupPtr>& redoStack() const { return m_redoStack; }
    void pushGroupOntoUndoStack(UndoGroupPtr group);
    void pushGroupOntoRedoStack(UndoGroupPtr group);
    // Adds `task` to the open group (opening the event's group when needed). False when
    // coalescing dropped it.
    bool submitUndoTask(UndoTaskPtr task);
    void popUndoAndPerformTasks();
    void popRedoAndPerformTasks();
    UndoGroupPtr popUndo();
    UndoGroupPtr popRedo();
    void clearRedoStack();
    void checkpoint();
    State undoManagerState() const { return m_state; }
    void setUndoManagerState(State state) { m_state = state; }
    // Splits the top undo group into one group per task.
    void explodeTopUndoAction();

    QString description() const;

private:
    Scheduler& scheduler() const;
    void post(const QString& name, const QVariantMap& userInfo = {});
    void trimUndoStack();
    void trimStack(QList<UndoGroupPtr>& stack);
    // Performs `group`; a failure is logged and handed back instead of thrown.
    std::exception_ptr performCatching(UndoGroup& group, const char* what);
    // After the perform of an undo or redo: saves the main context, or when the perform
    // failed rolls it back.
    void saveOrRollBack(bool failed);

    QList<UndoGroupPtr> m_undoStack;
    QList<UndoGroupPtr> m_redoStack;
    const void* m_nextTarget = nullptr;
    UndoGroupPtr m_openGroupRef;
    UndoManagerProxy m_proxy{this};
    qint64 m_groupLevel = 0;
    quint64 m_levelsOfUndo = 0;
    qint64 m_enableLevel = 0;
    qint64 m_changeCount = 0;
    State m_state = Collecting;
    qint32 m_coalKind = 0;
    bool m_groupsByEvent = true;
    bool m_coalescing = false;
    bool m_autoDeleteEmptyGroups = true;
    bool m_retainsTargets = false;
    bool m_isRemovingTargets = false;
    bool m_isInCheckpoint = false;

    Scheduler* m_scheduler;
    UndoSaveDelegate* m_saveDelegate = nullptr;
};
