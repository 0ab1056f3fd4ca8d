// The editing commands of the task tree, reached by name: the tree's context menu, its
// add-task menu and its keys send them here, and the tree's controller carries them out on
// the tree's selected row. The names are the commands' own (without the trailing colon of
// an action). Main thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace HVDataSelectionCommandNames {
inline const QString addTask = QStringLiteral("addTask");
inline const QString addChildTask = QStringLiteral("addChildTask");
inline const QString addChildTaskToTaskAtRow = QStringLiteral("addChildTaskToTaskAtRow");
inline const QString addTimedEntry = QStringLiteral("addTimedEntry");
inline const QString getInfo = QStringLiteral("getInfo");
inline const QString toggleArchiveTask = QStringLiteral("toggleArchiveTask");
inline const QString archiveSubtasks = QStringLiteral("archiveSubtasks");
inline const QString unarchiveSubtasks = QStringLiteral("unarchiveSubtasks");
inline const QString deleteTaskAndDescendants = QStringLiteral("deleteTaskAndDescendants");
inline const QString deleteTaskAndKeepDescendants = QStringLiteral("deleteTaskAndKeepDescendants");
inline const QString newTaskWithDuplicateSubtasks = QStringLiteral("newTaskWithDuplicateSubtasks");
inline const QString selectAllDescendantTasks = QStringLiteral("selectAllDescendantTasks");
inline const QString deselectAllDescendantTasks = QStringLiteral("deselectAllDescendantTasks");
inline const QString selectAllTasks = QStringLiteral("selectAllTasks");
} // namespace HVDataSelectionCommandNames

class HVDataSelectionCommands
{
public:
    virtual ~HVDataSelectionCommands() = default;
    // Carries out the command `name`; `row` is the row it concerns (the selected row, or
    // -1 for none) for the commands that take one. False for a name it does not know.
    virtual bool performCommand(const QString& name, int row) = 0;
};
