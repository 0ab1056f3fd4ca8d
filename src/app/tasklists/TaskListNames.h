// The names the task lists own (the panel's table and the task tree): undo action names,
// the new tasks' names, and the pointer's labels during a drag with the sizes of their
// label views.
#pragma once

#include <QSize>
#include <QString>

namespace TaskListNames {
inline const QString kAddTaskActionName = QStringLiteral("Add Task");
inline const QString kAddSubtaskActionName = QStringLiteral("Add Subtask");
inline const QString kDuplicateTasksActionName = QStringLiteral("Duplicate Tasks");
inline const QString kRearrangeTaskActionName = QStringLiteral("Rearrange Task");
inline const QString kMergeTasksActionName = QStringLiteral("Merge Tasks");
inline const QString kUntitledTask = QStringLiteral("Untitled Task");
inline const QString kUntitledSubtask = QStringLiteral("Untitled Subtask");
inline const QString kMakeSubtaskOrMergeLabel = QStringLiteral("Make subtask\n(Press Ctrl to merge)");
inline const QString kMakeSubtaskLabel = QStringLiteral("Make subtask");
inline const QString kMergeTasksLabel = QStringLiteral("Merge tasks");
inline constexpr QSize kMakeSubtaskOrMergeLabelSize{123, 52};
inline constexpr QSize kMakeSubtaskLabelSize{99, 40};
inline constexpr QSize kMergeTasksLabelSize{92, 40};
} // namespace TaskListNames
