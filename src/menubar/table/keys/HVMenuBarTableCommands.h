// The task commands of the menu-bar panel's task table: add a task or a subtask and put its
// name into editing, delete (asking first when archived subtasks would go too), archive and
// unarchive, task info, add a timing, show the task in the main window, and a new task with
// copies of a task's subtasks. The table's keys and context menu send them
// (MenuBarTableCommands); the recent-tasks menu's alternate pick ("HVRecentTaskAlternateClicked")
// opens the panel on its task and adds a timing.
//
// Commands that must wait for the table to rebuild run in steps on Scheduler::shared(),
// aimed at this object (cancelled when it goes):
//   - add task: the search is cleared first (then 0.3 s, else the next turn), the table
//     scrolls one row above row 0, 0.25 s later "Untitled Task" is made in an undo group
//     "Add Task", and 0.15 s later its name goes into editing (TaskNameEditRetry: up to 12
//     attempts 0.1 s apart while the row's cell does not exist);
//   - add subtask: refused with the refusal sound as TaskListRules::mayAddSubtask says; the
//     parent opens first when its subtasks are collapsed; "Untitled Subtask" in an undo
//     group "Add Subtask", saved; its name into editing 0.1 s later (during a search whose
//     term hides it, the parent's disclosure is opened 0.2 s later, then edited);
//   - what is typed in the table while a new task or subtask waits for its name editor is
//     kept for that editor (NameTypedAhead), which starts with it;
//   - duplicate: like add task, then TaskListRules::duplicateTaskWithSubtasks in an undo
//     group "Duplicate Tasks" with the three options, saved, and the new task's name edited.
// Deleting asks through Alerts (a sheet on the panel's window, so it stays above the panel,
// which is told not to close meanwhile) when the task has archived subtasks.
// Showing a task in the main window writes the user defaults and posts the notifications the
// main window reads; the range is the panel's current period when the task's time in the
// period differs from its overall time (the row's stored seconds, not their display texts),
// else all time.
//
// Main thread only. The application delegate must outlive the commands; the table, the array
// controller, the search field and the table delegate are held weakly.
#pragma once

#include "app/tasklists/TaskListRules.h"
#include "app/tasklists/TaskNameEditRetry.h"
#include "menubar/table/keys/MenuBarTableCommands.h"
#include "menubar/table/keys/NameTypedAhead.h"
#include "platform/Alerts.h"

#include <QObject>
#include <QPair>
#include <QPointer>

class AppDelegate;
class Calendar;
class HVCDTask;
class HVMenuBarTableView;
class HVMenuBarTableViewDelegate;
class HVMenuBarTaskNameEditor;
class HVTasksArrayController;
class QLineEdit;

namespace PanelCommandNames {
inline const QString kAlertTitle = QStringLiteral("Horavant");
inline const QString kDeleteButton = QStringLiteral("Delete");
inline const QString kCancelButton = QStringLiteral("Cancel");
inline const QString kReloadDatePickerTimeIntervalSelector = QStringLiteral("ReloadDatePickerTimeIntervalSelector");
} // namespace PanelCommandNames

class HVMenuBarTableCommands : public QObject, public MenuBarTableCommands
{
    Q_OBJECT

public:
    static constexpr double kAfterSearchCleared = 0.3;
    static constexpr double kAfterScroll = 0.25;
    static constexpr double kEditNewTaskDelay = 0.15;
    static constexpr double kEditSubtaskDelay = 0.1;
    static constexpr double kSubtaskDuringSearchDelay = 0.2;
    static constexpr double kRecentTaskDelay = 0.2;

    HVMenuBarTableCommands(AppDelegate& app, HVMenuBarTableView* table, HVTasksArrayController* arrayController,
                           QLineEdit* searchField, QObject* parent = nullptr);
    ~HVMenuBarTableCommands() override;

    // ---- MenuBarTableCommands ---------------------------------------------------------------
    void addTask() override;
    bool addChildTaskToTaskAtRow(int row) override;
    bool editNameOfTaskAtRow(int row) override;
    bool takeKeyForComingName(int key, Qt::KeyboardModifiers modifiers, const QString& text) override;
    void deleteTaskAndDescendants() override;
    void showTaskOfRowInMainWindow(int row) override;
    void performContextCommand(MenuBarContextCommand command, int row) override;
    // The three check boxes of the context menu's duplicate submenu (colours, descriptions,
    // include parent), all on at first; read when the copies are made.
    TaskListRules::DuplicateOptions* duplicateOptions() override { return &m_duplicateOptions; }

    // ---- The other commands (on the selected row) -------------------------------------------
    void addChildTask();
    void deleteTaskAndKeepDescendants();
    void archiveTask();
    void archiveSubtasks();
    void unarchiveSubtasks();
    void getInfo();
    void addTiming();
    void newTaskWithDuplicateSubtasks();
    // The recent-tasks menu's alternate pick of `task`.
    void recentTaskAlternateClicked(HVCDTask* task);

    // ---- Name editing ---------------------------------------------------------------------
    TaskNameEditRetry& nameEditing() { return *m_retry; }
    HVMenuBarTaskNameEditor& nameEditor() { return *m_nameEditor; }
    // Starts editing the name at `row` (12 attempts).
    void makeTaskAtRowEditing(int row, double delaySeconds);

    // ---- Pure parts -------------------------------------------------------------------------
    // The alert asked before deleting a task with `archivedSubtasks` (> 0) archived subtasks.
    static AlertRequest deleteAlertFor(qint64 archivedSubtasks);
    // The panel's current period ("HVMenuBarCustomDuration": 0 today, 1 week, 2 month,
    // 3 year, other today) as first and last day numbers with the new-day hour.
    static QPair<qint64, qint64> currentPeriodDays(qint64 customDuration, qint64 newDayHour, const Calendar& calendar);
    // Whether the main window shows all time (true) or the period for a row whose cell shows
    // `periodSeconds` of `totalSeconds`: all time without a cell, with no time in the period
    // (it reads "0h 0m") and when all of the task's time lies in the period.
    static bool showsAllTime(bool hasCell, double periodSeconds, double totalSeconds);

private:
    HVCDTask* selectedTask() const;
    QList<HVCDTask*> arranged() const;
    int rowOfTask(const HVCDTask* task) const;
    bool searchEntered() const;
    void clearSearch();
    HVMenuBarTableViewDelegate* rows() const;
    void refuse() const;
    void endNameEditing();
    TaskNameEditRetry::Attempt tryEditing(int row);
    // The name editor just opened for a new task: it takes what was typed while it came.
    void continueWithTypedAhead(const NameTypedAhead::Typed& typed);
    void continueAddTask();
    void continueAddTaskTwo();
    void continueAddSubtaskWithSearchTermEnteredAtRow(int parentRow, HVCDTask* subtask);
    void continueDuplicateTask(HVCDTask* source);
    void continueDuplicateTaskTwo(HVCDTask* source);
    void continueRecentTaskAlternateClicked(HVCDTask* task);
    void continue2RecentTaskAlternateClicked(HVCDTask* task);
    void reallyDelete(HVCDTask* task);

    AppDelegate& m_app;
    QPointer<HVMenuBarTableView> m_table;
    QPointer<HVTasksArrayController> m_arrayController;
    QPointer<QLineEdit> m_searchField;
    std::unique_ptr<HVMenuBarTaskNameEditor> m_nameEditor;
    std::unique_ptr<TaskNameEditRetry> m_retry;
    NameTypedAhead m_typedAhead;
    TaskListRules::DuplicateOptions m_duplicateOptions;
};
