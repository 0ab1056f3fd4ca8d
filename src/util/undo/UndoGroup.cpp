/*
 * Keeps an ordered list of tasks and the parent links that go with it. addTask links a task to
 * this group and removal unlinks it; the list's shared pointers own the tasks, while the parent
 * link is a plain back pointer. Recorded calls and nested groups are told apart by dynamic_cast,
 * and hasTask, removal, perform and description recurse into the nested groups. Misuse throws
 * before the list changes.
 */
#include "util/undo/UndoGroup.h"

#include "util/undo/GroupUndoManager.h"
#include "util/undo/InternalInconsistencyError.h"

void UndoGroup::addTask(UndoTaskPtr task)
{
    if (!task)
        throw InternalInconsistencyError(
            QStringLiteral("invalid attempt to add a nil task to group %1").arg(description()));
    task->setParentGroup(this);
    m_tasks.append(std::move(task));
}

UndoTaskPtr UndoGroup::taskAtIndex(quint64 index) const
{
    // Compared unsigned, so an index too large for qsizetype is refused before the cast below
    // narrows it.
    if (index >= quint64(m_tasks.size()))
        throw InternalInconsistencyError(QStringLiteral("invalid task index (%1) in group %2")
                                             .arg(index)
                                             .arg(description()));
    return m_tasks.at(qsizetype(index));
}

std::shared_ptr<ConcreteUndoTask> UndoGroup::lastTaskIfConcrete() const
{
    if (m_tasks.isEmpty())
        return nullptr;
    return std::dynamic_pointer_cast<ConcreteUndoTask>(m_tasks.last());
}

QList<UndoTaskPtr> UndoGroup::tasksWithTarget(const void* target, const QString& selector) const
{
    if (!target && selector.isNull())
        return m_tasks;
    QList<UndoTaskPtr> result;
    for (const UndoTaskPtr& task : m_tasks) {
        // A nested group fails this cast and is skipped with its contents; only direct entries can
        // match.
        const auto* concrete = dynamic_cast<const ConcreteUndoTask*>(task.get());
        if (!concrete)
            continue;
        if (target && concrete->target() != target)
            continue;
        if (!selector.isNull() && concrete->selector() != selector)
            continue;
        result.append(task);
    }
    return result;
}

bool UndoGroup::hasTask() const
{
    for (const UndoTaskPtr& task : m_tasks) {
        const auto* group = dynamic_cast<const UndoGroup*>(task.get());
        // A group holding just two empty groups gives false, although its list has two entries.
        if (!group || group->hasTask())
            return true;
    }
    return false;
}

void UndoGroup::removeTasksWithTarget(const void* target, const GroupUndoManager& undoManager)
{
    removeTasksWithTargets(QSet<const void*>{target}, undoManager);
}

void UndoGroup::removeTasksWithTargets(const QSet<const void*>& targets, const GroupUndoManager& undoManager)
{
    // One pass that keeps the others in order (removing one by one was quadratic in the
    // size of a group of thousands of calls).
    const QList<UndoTaskPtr> tasks = m_tasks;
    QList<UndoTaskPtr> kept;
    kept.reserve(tasks.size());
    for (const UndoTaskPtr& task : tasks) {
        bool remove = false;
        if (auto* group = dynamic_cast<UndoGroup*>(task.get())) {
            group->removeTasksWithTargets(targets, undoManager);
            // Runs after the nested removal, so it judges what is left. Removing A from [A,
            // group{A}, B] leaves [B], or [group{}, B] when that group is the open one.
            remove = !group->hasTask() && group != undoManager.currentGroup().get();
        } else if (auto* concrete = dynamic_cast<ConcreteUndoTask*>(task.get())) {
            remove = targets.contains(concrete->target());
        }
        if (remove)
            task->setParentGroup(nullptr);
        else
            kept.append(task);
    }
    m_tasks = kept;
}

void UndoGroup::perform()
{
    // A task may change this group (removal by target); walk a copy.
    const QList<UndoTaskPtr> tasks = m_tasks;
    // Nested groups reverse in turn: [a, group{b, c}, d] runs d, c, b, a.
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
        (*it)->perform();
}

QString UndoGroup::description() const
{
    QStringList parts;
    for (const UndoTaskPtr& task : m_tasks)
        parts.append(task->description());
    // The multi-argument arg() substitutes in one pass, so a "%1" inside an action name stays
    // literal.
    return QStringLiteral("%1 '%2' %3 tasks: (%4)")
        .arg(baseDescription("UndoGroup"), m_actionName, QString::number(m_tasks.size()),
             parts.join(QStringLiteral(", ")));
}
