// A task as a script sees it. Scripts never touch the stored task itself: they read its id,
// name and parent's id through this object, and renaming or moving it under another parent
// goes through here, each as one named undo step saved at once. The object holds the task
// by a handle that notices deletion: once the task is gone every property reads empty and
// every change does nothing. Main thread only.
#pragma once

#include "model/tasks/HVCDTask.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include <QString>

#include <memory>
#include <optional>

class HVApplication;

class HVScriptTask
{
public:
    // Undo action names.
    static inline const QString kAddTaskActionName = QStringLiteral("Add Task (Script)");
    static inline const QString kRenameTaskActionName = QStringLiteral("Rename Task (Script)");
    static inline const QString kRearrangeTaskActionName = QStringLiteral("Rearrange Task (Script)");
    static inline const QString kUntitledTaskName = QStringLiteral("Untitled Task");

    // Wraps an existing task (or none yet); `application` must outlive the object.
    explicit HVScriptTask(HVApplication& application, HVCDTask* task = nullptr);
    // A script makes a new task: "Untitled Task" at the top of the task order, one undo
    // step "Add Task (Script)", saved. The object holds no task when the application has no
    // store.
    static std::shared_ptr<HVScriptTask> makeNew(HVApplication& application);

    HVCDTask* task() const { return m_task.get(); }
    void setTask(HVCDTask* task) { m_task = task; }

    // The task's uuid, read from the task each time ("" without task).
    QString uniqueID() const;
    // Has no effect on the task.
    void setUniqueID(const QString&) {}

    QString name() const;
    // Renames the task: one undo step "Rename Task (Script)", saved at once. No value (or no
    // task): nothing happens. An empty name is taken as it is.
    void setName(const std::optional<QString>& name);

    // The parent's uuid; "" for a top-tier task.
    QString parentTaskID() const;
    // Moves the task under the task with this uuid or former id: one undo step "Rearrange
    // Task (Script)", saved; the task and its subtree then follow the parent directly. No
    // value, an id that finds no task, the task itself, a parent with timings or a move
    // beyond three tiers (which includes any descendant of the task): nothing happens,
    // silently. No id moves a task back to the top tier.
    void setParentTaskID(const std::optional<QString>& parentID);

private:
    HVApplication& m_application;
    WeakObjectHandle<HVCDTask> m_task;
};
