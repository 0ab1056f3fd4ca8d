// One recorded call: a closure that undoes (or redoes) a change, the object it acts on
// and the name of the operation. The target identifies the object for coalescing and for
// removal by target; the closure itself keeps alive whatever it captured.
#pragma once

#include "util/undo/UndoTask.h"

#include <functional>

class ConcreteUndoTask final : public UndoTask
{
public:
    // `call` must not be empty.
    ConcreteUndoTask(const void* target, const QString& selector, std::function<void()> call);

    void setTarget(const void* target, bool retained);
    const void* target() const { return m_target; }
    QString selector() const { return m_selector; }
    // Recorded at registration (the manager's retainsTargets); changes nothing else.
    bool targetRetained() const { return m_targetRetained; }

    // Runs the recorded call; nothing when the task has no target.
    void perform() override;
    QString description() const override;

private:
    const void* m_target;
    QString m_selector;
    std::function<void()> m_call;
    bool m_targetRetained = false;
};
