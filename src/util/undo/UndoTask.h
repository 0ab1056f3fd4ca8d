// One entry of the undo history: a recorded call (ConcreteUndoTask) or a group of
// entries (UndoGroup). Entries are shared (always made with std::make_shared): a group
// keeps its tasks alive.
#pragma once

#include <QString>

#include <memory>

class UndoGroup;

class UndoTask : public std::enable_shared_from_this<UndoTask>
{
public:
    virtual ~UndoTask() = default;
    UndoTask(const UndoTask&) = delete;
    UndoTask& operator=(const UndoTask&) = delete;

    // The group that holds the task; nullptr for a group that sits on a stack.
    UndoGroup* parentGroup() const { return m_groupRef; }
    void setParentGroup(UndoGroup* group) { m_groupRef = group; }

    virtual void perform() = 0;
    virtual QString description() const = 0;

protected:
    UndoTask() = default;
    // "<ClassName: 0x...>", the start of every description.
    QString baseDescription(const char* className) const;

private:
    UndoGroup* m_groupRef = nullptr;
};

using UndoTaskPtr = std::shared_ptr<UndoTask>;
