// The task tree's editing commands (HVDataSelectionCommands by name: the tree's keys and
// context menu, the main menu): add a task or a subtask and put its name into editing,
// delete with or without the subtasks, archive, duplicate the subtasks, show the info and
// add-timing popovers, select or deselect a task's descendants.
//
// They act on the tree's selected row and use the rules the task tree shares with the
// menu-bar panel (TaskListRules with the tree's policy): a subtask goes only to a task of
// the first two tiers without recorded or running time, not archived, and not while only
// archived tasks are shown (refused with the refusal sound). A running name edit is ended
// (committed) first. New tasks are the tree's single selected task in selection state 1
// (state 0 becomes 1). Deleting a task whose subtasks the present view hides asks first
// with a sheet on the tree's window naming the View menu item that would show them; the
// answer arrives later, and the task deleted is the one still selected then.
//
// Steps wait for the tree to rebuild (0.2 s before adding or duplicating, 0.1 or 0.15 s
// before the name edit, which is retried every 0.1 s, at most 12 times); they run on
// Scheduler::shared() and end with this object. Main thread only; the application
// delegate, the table, its delegate, the array controller and the controller must outlive
// it or be gone (they are held weakly).
#pragma once

#include "app/tasklists/TaskListRules.h"
#include "app/tasklists/TaskNameEditRetry.h"
#include "mainwindow/tree/commands/HVDataSelectionCommands.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AppDelegate;
class HVCDTask;
class HVDataSelectionTableView;
class HVDataSelectionTableViewController;
class HVDataSelectionTableViewDelegate;
class HVSegmentedControl;
class HVTasksArrayController;

class HVDataSelectionTableCommands : public QObject, public HVDataSelectionCommands
{
    Q_OBJECT

public:
    static constexpr double kAddTaskDelay = 0.2;
    static constexpr double kEditNewTaskDelay = 0.1;
    static constexpr double kEditDuplicateDelay = 0.15;
    static inline const QString kSheetTitle = QStringLiteral("Horavant");
    static inline const QString kDeleteButton = QStringLiteral("Delete");
    static inline const QString kCancelButton = QStringLiteral("Cancel");

    explicit HVDataSelectionTableCommands(AppDelegate& app, QObject* parent = nullptr);
    ~HVDataSelectionTableCommands() override;

    void setTableView(HVDataSelectionTableView* table) { m_table = table; }
    void setController(HVDataSelectionTableViewController* controller) { m_controller = controller; }
    void setAllSelector(HVSegmentedControl* control) { m_allSelector = control; }

    // The duplicate command's three options (all on at first).
    TaskListRules::DuplicateOptions duplicateOptions;

    // ---- HVDataSelectionCommands ----------------------------------------------------------
    bool performCommand(const QString& name, int row) override;

    // ---- The commands ----------------------------------------------------------------------
    void getInfo();
    void addTask();
    void continueAddTask();
    void addChildTask();
    void addChildTaskToTaskAtRow(int row);
    // Starts the retried name edit of `row` after `delaySeconds`.
    void makeTaskAtRowEditing(int row, double delaySeconds);
    void deleteTaskAndDescendants();
    void reallyDeleteTaskAndDescendants();
    void deleteTaskAndKeepDescendants();
    void addTimedEntry();
    void selectAllDescendantTasks();
    void deselectAllDescendantTasks();
    void toggleArchiveTask();
    void archiveSubtasks();
    void unarchiveSubtasks();
    void newTaskWithDuplicateSubtasks();
    void continueDuplicateTask(HVCDTask* task);

    // The delete sheet's text for a task under show-tasks mode `showTasks`, or an empty
    // text when nothing hidden would go with it (delete at once).
    static QString deleteSheetText(const HVCDTask* task, qint64 showTasks);

    const TaskNameEditRetry& nameEdit() const { return *m_nameEdit; }

private:
    HVTasksArrayController* arrayController() const;
    HVDataSelectionTableViewDelegate* treeDelegate() const;
    QList<HVCDTask*> arranged() const;
    int selectedTaskRow() const;
    HVCDTask* selectedTask() const;
    void endNameEdit();
    int rowOfNewTask(HVCDTask* task);
    void setSelectionState(qint64 state);
    void saveContext();
    void reloadAfterSelectionChange();
    TaskNameEditRetry::Attempt attemptNameEdit(int row);

    AppDelegate& m_app;
    QPointer<HVDataSelectionTableView> m_table;
    QPointer<HVDataSelectionTableViewController> m_controller;
    QPointer<HVSegmentedControl> m_allSelector;
    std::unique_ptr<TaskNameEditRetry> m_nameEdit;
};
