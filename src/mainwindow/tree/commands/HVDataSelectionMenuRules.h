// The task tree's context menu, decided from plain facts: which menu a right click opens
// (the add-task menu below the rows, none on the footer row, the task menu on a task row)
// and, for the task menu, each item's visibility, enabling and title from the clicked
// task, the show-tasks mode and the selection state. Pure functions; the tree fills its
// menu from the answer when the menu is about to show.
#pragma once

#include "model/queries/HVModes.h"

#include <QString>

#include <optional>

class HVDataSelectionMenuRules
{
public:
    static inline const QString kArchiveTaskTitle = QStringLiteral("Archive Task");
    static inline const QString kUnarchiveTaskTitle = QStringLiteral("Unarchive Task");

    enum class Menu { AddTaskMenu, None, TaskMenu };
    // `row` under the click (-1 below the rows), `taskRows` the number of task rows (the
    // footer is row taskRows).
    static Menu menuForRow(int row, int taskRows);

    struct TaskFacts
    {
        int descendantTiers = 0;          // numberOfDescendantTiers
        int ancestorTiers = 0;            // numberOfAncestorTiers
        bool isArchived = false;
        int archivedStateOfDescendantLeaves = 0;  // 0 none, 1 all, 2 mixed
        bool hasTimingSets = false;
        bool hasRunningTiming = false;
        bool hasChildrenConsideringArchiveState = false;
    };
    // An item's state; `enabled` std::nullopt leaves the item as it was.
    struct Item
    {
        bool visible = true;
        std::optional<bool> enabled;
        QString title;  // empty: the item's own title
        bool operator==(const Item&) const = default;
    };
    struct TaskMenu
    {
        Item addChildTask;
        Item addTimedEntry;
        Item archiveTask;
        Item archiveMenu;
        Item archiveSubtasks;
        Item unarchiveSubtasks;
        Item deleteTask;
        Item deleteMenu;
        Item duplicateSubtasks;
        Item duplicateSeparator;
        Item selectionMenu;
        Item selectionSeparator;
        Item selectAllDescendantTasks;
        Item deselectAllDescendantTasks;
    };
    static TaskMenu taskMenu(const TaskFacts& task, HVShowTasks showTasks, HVSelectionState selectionState);
};
