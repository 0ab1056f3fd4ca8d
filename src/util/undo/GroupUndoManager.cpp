/*
 * Records inverse calls in groups and replays them for undo and redo. A registration passes
 * through submitUndoTask(), which opens the event's group if needed and adds the task to
 * m_openGroupRef. Undo and redo perform the top group while a fresh group collects the calls
 * registered meanwhile; m_state decides which stack that group joins. m_groupLevel and
 * m_openGroupRef must change together, and only outermost groups sit on the stacks. Code that
 * destroys groups sets m_isRemovingTargets, since releasing closures can call back into the
 * manager.
 */
#include "util/undo/GroupUndoManager.h"

#include "util/undo/InternalInconsistencyError.h"
#include "util/undo/UndoSaveDelegate.h"

#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QDebug>

namespace {

const QString kEndUndoGroupingKey = QStringLiteral("endUndoGrouping");

[[noreturn]] void fail(const char* message)
{
    throw InternalInconsistencyError(QString::fromLatin1(message));
}

// Sets a flag for the life of a scope.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Resets to false, not to the earlier value, so scopes on one flag must not nest; callers test
    // the flag first.
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

// Clears the manager's next target however the registration ends.
class NextTargetClearer
{
public:
    explicit NextTargetClearer(GroupUndoManager& manager) : m_manager(manager) {}
    // Runs on early returns and exceptions too, so a target never leaks into a later registration.
    ~NextTargetClearer() { m_manager.setNextTarget(nullptr); }
    NextTargetClearer(const NextTargetClearer&) = delete;
    NextTargetClearer& operator=(const NextTargetClearer&) = delete;

private:
    GroupUndoManager& m_manager;
};

// Compares pointers, not contents, and searches from the top, where the wanted group usually is. A
// group that is no longer on the stack is ignored.
void removeByIdentity(QList<UndoGroupPtr>& stack, const UndoGroupPtr& group)
{
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (stack.at(i) == group) {
            stack.removeAt(i);
            return;
        }
    }
}

} // namespace

GroupUndoManager::GroupUndoManager(Scheduler* scheduler) : m_scheduler(scheduler) {}

GroupUndoManager::~GroupUndoManager()
{
    // The scheduled close captures this, so it must not outlive the manager.
    scheduler().cancelAll(this);
}

Scheduler& GroupUndoManager::scheduler() const
{
    return m_scheduler ? *m_scheduler : Scheduler::shared();
}

void GroupUndoManager::post(const QString& name, const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(name, this, userInfo);
}

// ---- grouping

void GroupUndoManager::beginUndoGrouping()
{
    // With registration disabled nothing opens and the level stays put. The undo and redo paths
    // therefore check m_groupLevel before they take the open group as theirs.
    if (m_enableLevel < 0)
        return;
    auto group = std::make_shared<UndoGroup>();
    // A nested group becomes a task of the open group. An outermost one goes on a stack: the redo
    // stack while undoing, the undo stack while collecting or redoing.
    if (m_groupLevel > 0) {
        if (!m_openGroupRef)
            fail("internal inconsistency - group level was > 0 but no open group was found");
        m_openGroupRef->addTask(group);
    } else if (m_state == Undoing) {
        pushGroupOntoRedoStack(group);
    } else {
        pushGroupOntoUndoStack(group);
    }
    m_openGroupRef = group;
    // Reached with the level not yet raised, so this checkpoint is posted for nested groups only,
    // and not during an undo.
    if (m_state != Undoing && m_groupLevel >= 1)
        checkpoint();
    ++m_groupLevel;
    post(NSUndoManagerDidOpenUndoGroupNotification);
}

void GroupUndoManager::endUndoGrouping()
{
    // Undo and redo call this even when disabled registration kept their collecting group from
    // opening; at level 0 the call does nothing.
    if (m_groupLevel <= 0)
        return;
    checkpoint();
    --m_groupLevel;
    if (!m_openGroupRef)
        fail("bad group state - attempt to close a nested group with no group open");
    // Keeps the group alive after it leaves the stack and m_openGroupRef is reset.
    const UndoGroupPtr closing = m_openGroupRef;
    const bool hadTask = closing->hasTask();
    const bool discardEmpty = !hadTask && m_autoDeleteEmptyGroups;

    if (m_groupLevel > 0) {
        // Closing a nested group makes its parent the open group again, so later tasks land in the
        // parent.
        UndoGroup* parent = closing->parentGroup();
        if (!parent)
            fail("nested group could not be restored - bad parent group ref");
        m_openGroupRef = std::static_pointer_cast<UndoGroup>(parent->shared_from_this());
    } else {
        // An exception must not leave the closed group marked as open. Standard exceptions are
        // logged and dropped; others wait here until the reference is reset and the stack trimmed,
        // then go on to the caller.
        std::exception_ptr pending;
        try {
            if (discardEmpty)
                removeByIdentity(m_state == Undoing ? m_redoStack : m_undoStack, closing);
            else if (m_state == Collecting)
                post(NSUndoManagerWillCloseUndoGroupNotification);
        } catch (const std::exception& e) {
            qWarning().noquote()
                << QStringLiteral("an exception occurred while closing an undo group - ignored: %1")
                       .arg(QString::fromUtf8(e.what()));
        } catch (...) {
            pending = std::current_exception();
        }
        m_openGroupRef.reset();
        if (m_levelsOfUndo > 0 && !m_isRemovingTargets)
            trimUndoStack();
        if (pending)
            std::rethrow_exception(pending);
    }

    // The did-close notification goes out only for groups that were kept, and only while
    // collecting; groups closed by undo or redo are silent.
    if (discardEmpty || m_state != Collecting)
        return;
    QVariantMap userInfo;
    // Reads the top of the undo stack, so for a nested group it is the outermost group's flag that
    // counts.
    if (const UndoGroupPtr top = peekUndo(); top && top->actionIsDiscardable())
        userInfo.insert(NSUndoManagerGroupIsDiscardableKey, true);
    post(NSUndoManagerDidCloseUndoGroupNotification, userInfo);
}

// Does nothing when a group is already open, so all registrations of one event share a group.
// Registration must be enabled: otherwise beginUndoGrouping() opens nothing and the level check
// throws.
void GroupUndoManager::conditionallyBeginUndoGrouping()
{
    if (!m_groupsByEvent || m_groupLevel > 0)
        return;
    beginUndoGrouping();
    if (m_groupLevel != 1)
        fail("internal inconsistency - group level should be 1 here");
    // Closes the event's group once the event that opened it has been handled.
    scheduler().scheduleAfter(this, kEndUndoGroupingKey, 0.0, [this] { endUndoGrouping(); });
}

// ---- undo and redo

bool GroupUndoManager::canUndo() const
{
    return !m_undoStack.isEmpty() && m_state == Collecting;
}

bool GroupUndoManager::canRedo()
{
    // A listener that registers a task during the checkpoint clears the redo stack, so the stack
    // is tested afterwards.
    checkpoint();
    return !m_redoStack.isEmpty() && m_state == Collecting;
}

void GroupUndoManager::undo()
{
    if (m_groupLevel >= 2)
        fail("can't undo with a nested group open");
    // Closes the one open group, typically the current event's, so that its changes are the ones
    // undone.
    if (m_groupLevel == 1)
        endUndoGrouping();
    undoNestedGroup();
}

// Requires that no group is open at all, despite the name; undo() closes a single open group
// before coming here.
void GroupUndoManager::undoNestedGroup()
{
    if (m_state != Collecting)
        fail("can't undo - already undoing or redoing");
    if (m_groupLevel > 0)
        fail("can't undo - a group is still open");
    checkpoint();
    popUndoAndPerformTasks();
}

void GroupUndoManager::redo()
{
    if (m_state != Collecting)
        fail("can't redo - already undoing or redoing");
    // Unlike undo(), redo does not close an open group for the caller; it throws.
    if (m_groupLevel > 0)
        fail("can't redo - a group is still open");
    checkpoint();
    popRedoAndPerformTasks();
}

// Returns null on success. Handing the exception back lets the caller finish its cleanup and
// restore m_state before it rethrows.
std::exception_ptr GroupUndoManager::performCatching(UndoGroup& group, const char* what)
{
    try {
        group.perform();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("an exception occurred while performing %1 - undo "
                                               "manager will be cleaned up: %2")
                                    .arg(QLatin1String(what), QString::fromUtf8(e.what()));
        return std::current_exception();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void GroupUndoManager::saveOrRollBack(bool failed)
{
    if (!m_saveDelegate)
        return;
    // A group that failed half-way must not be saved: the context goes back to its last
    // saved state instead.
    if (failed)
        m_saveDelegate->rollbackMainContext();
    else
        m_saveDelegate->saveMainContext();
}

void GroupUndoManager::popUndoAndPerformTasks()
{
    if (m_undoStack.isEmpty() || !m_undoStack.last()->hasTask())
        return;
    // The group stays on the stack while it performs; this reference keeps it alive should a call
    // remove it from there.
    const UndoGroupPtr undone = m_undoStack.last();
    post(NSUndoManagerWillUndoChangeNotification);
    // Must be set before beginUndoGrouping(), which picks the stack by it, and before the calls
    // run, since submitUndoTask() would otherwise clear the redo stack.
    m_state = Undoing;
    // Collects the inverse calls; being undoing, it goes on the redo stack.
    beginUndoGrouping();
    // Null when registration is disabled; the inverse calls are then not collected.
    const UndoGroupPtr collecting = m_groupLevel > 0 ? m_openGroupRef : nullptr;

    const std::exception_ptr failure = performCatching(*undone, "Undo");
    // Carries the name over, so undoing "Rename" offers a redo of "Rename".
    if (collecting && isUndoRegistrationEnabled())
        collecting->setActionName(undone->actionName());
    // Comes before the group closes, so tasks registered during the save still join the collecting
    // group.
    saveOrRollBack(failure != nullptr);
    endUndoGrouping();
    // After a rollback the collected calls would redo changes that no longer exist.
    if (failure && collecting)
        removeByIdentity(m_redoStack, collecting);
    // A failed group is removed as well, so the same undo is not tried again.
    removeByIdentity(m_undoStack, undone);
    // Back to collecting before the notification and the rethrow, so listeners and callers find
    // the manager ready for use.
    m_state = Collecting;
    post(NSUndoManagerDidUndoChangeNotification);
    if (failure)
        std::rethrow_exception(failure);
}

// Mirrors popUndoAndPerformTasks() with the stacks exchanged: the inverse calls gather in a new
// group on the undo stack, and the performed group leaves the redo stack.
void GroupUndoManager::popRedoAndPerformTasks()
{
    if (m_redoStack.isEmpty() || !m_redoStack.last()->hasTask())
        return;
    const UndoGroupPtr redone = m_redoStack.last();
    post(NSUndoManagerWillRedoChangeNotification);
    m_state = Redoing;
    // Collects the inverse calls on the undo stack, named before anything performs.
    beginUndoGrouping();
    const UndoGroupPtr collecting = m_groupLevel > 0 ? m_openGroupRef : nullptr;
    if (collecting)
        collecting->setActionName(redone->actionName());

    const std::exception_ptr failure = performCatching(*redone, "Redo");
    // A performed call may have renamed the collecting group through setActionName(), so the name
    // is set again.
    if (collecting && isUndoRegistrationEnabled())
        collecting->setActionName(redone->actionName());
    removeByIdentity(m_redoStack, redone);
    saveOrRollBack(failure != nullptr);
    endUndoGrouping();
    if (failure && collecting)
        removeByIdentity(m_undoStack, collecting);
    m_state = Collecting;
    post(NSUndoManagerDidRedoChangeNotification);
    if (failure)
        std::rethrow_exception(failure);
}

// ---- registration

void GroupUndoManager::enableUndoRegistration()
{
    // The level counts disables below zero: after two disables it is -2, and registration resumes
    // only after two enables. An enable without a matching disable throws.
    if (m_enableLevel >= 0)
        fail("inconsistent state - undo enabled when not previously disabled");
    ++m_enableLevel;
}

void GroupUndoManager::disableUndoRegistration()
{
    --m_enableLevel;
}

// The clearer comes first so that the next target is dropped even when registration is disabled.
// The arguments are checked only while it is enabled; an empty selector that is not null passes.
void GroupUndoManager::registerUndoWithTarget(const void* target, const QString& selector,
                                              std::function<void()> call)
{
    NextTargetClearer clearer(*this);
    if (m_enableLevel < 0)
        return;
    if (selector.isNull() || !call)
        fail("invalid (NULL) selector passed to registerUndoWithTarget:selector:object:");
    auto task = std::make_shared<ConcreteUndoTask>(target, selector, std::move(call));
    task->setTarget(target, m_retainsTargets);
    submitUndoTask(std::move(task));
}

UndoManagerProxy& GroupUndoManager::prepareWithInvocationTarget(const void* target)
{
    m_proxy.prox_setTarget(target);
    return m_proxy;
}

// Uses up m_nextTarget: the clearer resets it on the way out, so each call needs its target set
// anew. A task recorded with a null target does nothing when performed.
void GroupUndoManager::forwardInvocation(const QString& selector, std::function<void()> call)
{
    NextTargetClearer clearer(*this);
    if (m_enableLevel < 0)
        return;
    if (!call)
        fail("-forwardInvocation: was passed an invalid nil invocation");
    auto task = std::make_shared<ConcreteUndoTask>(m_nextTarget, selector, std::move(call));
    task->setTarget(m_nextTarget, m_retainsTargets);
    submitUndoTask(std::move(task));
}

bool GroupUndoManager::submitUndoTask(UndoTaskPtr task)
{
    if (!task)
        fail("invalid task was nil in -submitUndoTask:");
    // Only tasks directly in the open group are compared, so the first task of an event is never
    // dropped.
    if (m_coalescing && m_state == Collecting && m_groupLevel > 0 && m_openGroupRef) {
        if (const auto* concrete = dynamic_cast<const ConcreteUndoTask*>(task.get())) {
            const auto same = [concrete](const UndoTaskPtr& other) {
                const auto* c = dynamic_cast<const ConcreteUndoTask*>(other.get());
                return c && c->target() == concrete->target() && c->selector() == concrete->selector();
            };
            const QList<UndoTaskPtr>& tasks = m_openGroupRef->tasks();
            // For tasks x, y, x, kind 0 keeps the third because the last task is y; another kind
            // finds the first x and drops it.
            const bool coalesced = m_coalKind == 0
                ? (!tasks.isEmpty() && same(tasks.last()))
                : std::any_of(tasks.begin(), tasks.end(), same);
            // The earlier task stays. When a name goes from A to B to C, the first task restores
            // A, so the one restoring B is not needed. A dropped task neither raises the change
            // count nor clears the redo stack.
            if (coalesced)
                return false;
        }
    }
    // Without grouping by event the caller must have opened a group, or the next check throws.
    conditionallyBeginUndoGrouping();
    if (!m_openGroupRef)
        fail("invalid attempt to add undo task with no open group");
    // Counts recorded tasks, including those registered during undo and redo, so an undo does not
    // lower it.
    ++m_changeCount;
    m_openGroupRef->addTask(std::move(task));
    // A new change makes the old redo steps invalid. During an undo the redo stack holds the
    // collecting group, and during a redo the steps still to come, so both must keep it.
    if (m_state == Collecting)
        clearRedoStack();
    return true;
}

// ---- levels

void GroupUndoManager::setLevelsOfUndo(quint64 levels)
{
    m_levelsOfUndo = levels;
    if (m_levelsOfUndo == 0 || m_isRemovingTargets)
        return;
    // Destroying a group releases its closures, which may call back; the flag turns such nested
    // removals away.
    FlagScope removing(m_isRemovingTargets);
    trimStack(m_undoStack);
    trimStack(m_redoStack);
}

// Callers check that the limit is above 0 and that no removal is running; with a limit of 0
// trimStack() would empty the stack.
void GroupUndoManager::trimUndoStack()
{
    FlagScope removing(m_isRemovingTargets);
    trimStack(m_undoStack);
}

void GroupUndoManager::trimStack(QList<UndoGroupPtr>& stack)
{
    // Drops the oldest groups first: with a limit of 3, a stack of five loses its first two.
    while (quint64(stack.size()) > m_levelsOfUndo)
        stack.removeFirst();
}

// ---- names and menu titles

void GroupUndoManager::setActionName(const QString& name)
{
    // While undoing, the collecting group is on top of the redo stack. Otherwise the top of the
    // undo stack is named, which with no group open is the last closed one.
    const QList<UndoGroupPtr>& stack = m_state == Undoing ? m_redoStack : m_undoStack;
    if (!stack.isEmpty())
        stack.last()->setActionName(name);
}

void GroupUndoManager::setActionIsDiscardable(bool discardable)
{
    const QList<UndoGroupPtr>& stack = m_state == Undoing ? m_redoStack : m_undoStack;
    if (!stack.isEmpty())
        stack.last()->setActionIsDiscardable(discardable);
}

QString GroupUndoManager::undoActionName() const
{
    return m_undoStack.isEmpty() ? QString() : m_undoStack.last()->actionName();
}

QString GroupUndoManager::redoActionName() const
{
    return m_redoStack.isEmpty() ? QString() : m_redoStack.last()->actionName();
}

QString GroupUndoManager::undoMenuItemTitle() const
{
    return undoMenuTitleForUndoActionName(undoActionName());
}

QString GroupUndoManager::redoMenuItemTitle()
{
    return redoMenuTitleForUndoActionName(redoActionName());
}

QString GroupUndoManager::undoMenuTitleForUndoActionName(const QString& name) const
{
    const QString word = QStringLiteral("Undo");
    // The bare word results when the name is null or nothing can be undone at the moment.
    if (!name.isNull() && canUndo())
        return word + QLatin1Char(' ') + name;
    return word;
}

QString GroupUndoManager::redoMenuTitleForUndoActionName(const QString& name)
{
    const QString word = QStringLiteral("Redo");
    // canRedo() posts a checkpoint, so asking for this title can run listeners; that is why this
    // method is not const.
    if (!name.isNull() && canRedo())
        return word + QLatin1Char(' ') + name;
    return word;
}

// ---- removing

void GroupUndoManager::removeAllActions()
{
    if (m_isRemovingTargets)
        return;
    {
        FlagScope removing(m_isRemovingTargets);
        // The groups die outside the stacks: whatever their calls held may call back.
        QList<UndoGroupPtr> undoGroups;
        QList<UndoGroupPtr> redoGroups;
        // Both stacks are already empty when the groups are destroyed, so a callback from a dying
        // closure cannot touch a half-cleared list.
        undoGroups.swap(m_undoStack);
        redoGroups.swap(m_redoStack);
        undoGroups.clear();
        redoGroups.clear();
    }
    // Runs after the inner scope has ended, with the removal flag cleared again.
    reset();
}

void GroupUndoManager::removeAllActionsWithTarget(const void* target)
{
    removeAllActionsWithTargets(QSet<const void*>{target});
}

void GroupUndoManager::removeAllActionsWithTargets(const QSet<const void*>& targets)
{
    NextTargetClearer clearer(*this);
    if (m_isRemovingTargets)
        return;
    FlagScope removing(m_isRemovingTargets);
    for (QList<UndoGroupPtr>* stack : {&m_undoStack, &m_redoStack}) {
        // Iterates over a copy because emptied groups are taken off the stack inside the loop.
        const QList<UndoGroupPtr> groups = *stack;
        for (const UndoGroupPtr& group : groups) {
            group->removeTasksWithTargets(targets, *this);
            // An emptied group that is still open must stay, since later tasks are added to it;
            // endUndoGrouping() decides about it when it closes.
            if (!group->hasTask() && group != m_openGroupRef)
                removeByIdentity(*stack, group);
        }
    }
}

// Also returns grouping by event to true and the coalescing kind to 0, so callers that changed
// them must set them again. The stacks, the level limit, the change count and the coalescing
// switch are kept.
void GroupUndoManager::reset()
{
    scheduler().cancelAll(this);
    m_nextTarget = nullptr;
    m_openGroupRef.reset();
    m_groupLevel = 0;
    m_coalKind = 0;
    m_groupsByEvent = true;
    m_enableLevel = 0;
    m_state = Collecting;
}

// ---- the history

UndoGroupPtr GroupUndoManager::peekUndo() const
{
    return m_undoStack.isEmpty() ? nullptr : m_undoStack.last();
}

UndoGroupPtr GroupUndoManager::peekRedo() const
{
    return m_redoStack.isEmpty() ? nullptr : m_redoStack.last();
}

// Appends without trimming, so the stack can exceed the limit until an outermost group closes or
// the limit is set again.
void GroupUndoManager::pushGroupOntoUndoStack(UndoGroupPtr group)
{
    if (!group)
        fail("invalid attempt to push a nil group onto undo stack");
    m_undoStack.append(std::move(group));
}

void GroupUndoManager::pushGroupOntoRedoStack(UndoGroupPtr group)
{
    if (!group)
        fail("invalid attempt to push a nil group onto redo stack");
    m_redoStack.append(std::move(group));
}

// Takes the group off without performing it or posting anything; null when the stack is empty.
UndoGroupPtr GroupUndoManager::popUndo()
{
    return m_undoStack.isEmpty() ? nullptr : m_undoStack.takeLast();
}

UndoGroupPtr GroupUndoManager::popRedo()
{
    return m_redoStack.isEmpty() ? nullptr : m_redoStack.takeLast();
}

void GroupUndoManager::clearRedoStack()
{
    if (m_isRemovingTargets || m_redoStack.isEmpty())
        return;
    FlagScope removing(m_isRemovingTargets);
    QList<UndoGroupPtr> groups;
    // Swapped out first, so closures released here see an empty redo stack.
    groups.swap(m_redoStack);
    groups.clear();
}

void GroupUndoManager::checkpoint()
{
    // A listener may call canRedo() or another method that posts a checkpoint; without this guard
    // that would recurse.
    if (m_isInCheckpoint)
        return;
    FlagScope inCheckpoint(m_isInCheckpoint);
    post(NSUndoManagerCheckpointNotification);
}

// A group "Move" with two tasks becomes "Move (1: ...)" and "Move (2: ...)", each with its task's
// selector. They are pushed in recorded order, so the last task ends on top and is undone first.
void GroupUndoManager::explodeTopUndoAction()
{
    if (!canUndo())
        return;
    const UndoGroupPtr top = popUndo();
    quint64 position = 1;
    for (const UndoTaskPtr& task : top->tasks()) {
        // Null for a nested group, which moves as one unit and is labelled "<subgroup>".
        const auto* concrete = dynamic_cast<const ConcreteUndoTask*>(task.get());
        auto group = std::make_shared<UndoGroup>();
        group->setActionName(QStringLiteral("%1 (%2: %3)")
                                 .arg(top->actionName(), QString::number(position),
                                      concrete ? concrete->selector() : QStringLiteral("<subgroup>")));
        group->addTask(task);
        pushGroupOntoUndoStack(std::move(group));
        ++position;
    }
}

QString GroupUndoManager::description() const
{
    const auto stackDescription = [](const QList<UndoGroupPtr>& stack) {
        QStringList parts;
        for (const UndoGroupPtr& group : stack)
            parts.append(group->description());
        return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(", ")));
    };
    return QStringLiteral("%1 g-level = %2, state = %3, u-stack: %4, r-stack: %5")
        .arg(QStringLiteral("<GroupUndoManager: 0x%1>")
                 .arg(reinterpret_cast<quintptr>(this), 0, 16),
             QString::number(m_groupLevel), QString::number(qint32(m_state)),
             stackDescription(m_undoStack), stackDescription(m_redoStack));
}
