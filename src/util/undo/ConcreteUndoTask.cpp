/*
 * Stores a closure with its target and operation name, and runs it on perform(). The target is
 * only compared, tested for null and printed here, never dereferenced.
 */
#include "util/undo/ConcreteUndoTask.h"

ConcreteUndoTask::ConcreteUndoTask(const void* target, const QString& selector,
                                   std::function<void()> call)
    : m_target(target), m_selector(selector), m_call(std::move(call))
{
}

void ConcreteUndoTask::setTarget(const void* target, bool retained)
{
    m_target = target;
    m_targetRetained = retained;
}

void ConcreteUndoTask::perform()
{
    // A null target turns the task into a no-op even though its closure is still held.
    if (m_target && m_call)
        m_call();
}

QString ConcreteUndoTask::description() const
{
    return QStringLiteral("%1 target = <object 0x%2>, selector: %3")
        .arg(baseDescription("ConcreteUndoTask"),
             QString::number(reinterpret_cast<quintptr>(m_target), 16), m_selector);
}
