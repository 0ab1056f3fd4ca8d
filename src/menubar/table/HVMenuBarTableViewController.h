// The controller of the menu-bar panel's task table: it keeps the row model and the table in
// step with the panel's array controller, reloads the rows of tasks whose timers run, keeps
// an open task-info or add-timing popover beside its task's row, and shows the "Add task"
// hint when there is nothing to list.
//
//  - Start (awakeFromNib): observes the wake notification ("reload the concerned rows"),
//    the new-day notification and locale changes (the table reloads), the tick
//    ("HVTimeUpdate"), and the array controller's arrangement; fetches; the first load
//    follows 0.25 s later on the Scheduler. Arrangement changes before it are ignored; the
//    first load inserts every row at once.
//  - Full reload (every change of the arranged tasks or of a listed task's parent): the row
//    model is rebuilt, the table reloads (keeping the selected task when the table was asked
//    to), scrolls to the top after a task was added at the top, the hint follows (shown for
//    an empty list unless a search is entered), the popovers follow.
//  - Timer changes (the save's refresh pass): the rows of each task, its parent and its
//    grandparent reload; tasks that are not listed are skipped.
//  - Tick: only the rows on screen of running tasks and their ancestors reload (a row off
//    screen is filled afresh when it comes into view).
//  - One "now" per refresh: the tick and a timer change give the rows a new moment (the
//    delegate's rowsMoment) and reload every running row on screen with the changed ones;
//    any other row reload (a rename, a width change, a row scrolled into view) counts to
//    the moment its neighbours were counted to.
//  - Names and descriptions: a row shows its task's name and description as the task holds
//    them, as a binding would. When the main context reports updated tasks (a name typed in
//    place, an undo, the main window, a script), the rows on screen whose cell shows another
//    name or description than its task holds now reload; a change of a listed task's order
//    or parent is the full reload's.
//
// The table's own services (MenuBarTableServices: the kept selection, the "just added"
// flag, the info popover) are used when the table offers them. Delayed calls run on
// Scheduler::shared() and end with the controller. Main thread only (the full reload moves
// itself there); the application delegate must outlive it, the outlets are held weakly.
#pragma once

#include "app/tasklists/HVTasksArrayController.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/table/RowTableView.h"

#include <QLineEdit>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>

#include <optional>

class AppDelegate;
class HVCDTask;
class HVMenuBarTableRowModel;
class MenuBarTableServices;

class HVMenuBarTableViewController : public QObject
{
    Q_OBJECT

public:
    static constexpr double kFirstLoadDelay = 0.25;
    static constexpr int kMakeEditingAttempts = 12;
    static constexpr int kRowHeight = 36;

    explicit HVMenuBarTableViewController(AppDelegate& app, QObject* parent = nullptr);
    ~HVMenuBarTableViewController() override;

    // ---- Outlets ---------------------------------------------------------------------------
    void setTableView(RowTableView* table);
    RowTableView* tableView() const { return m_table; }
    void setArrayController(HVTasksArrayController* controller);
    HVTasksArrayController* arrayController() const { return m_arrayController; }
    void setTableRowModel(HVMenuBarTableRowModel* model) { m_rowModel = model; }
    HVMenuBarTableRowModel* tableRowModel() const { return m_rowModel; }
    // The panel's search field; without one the stored search term counts.
    void setSearchField(QLineEdit* field) { m_searchField = field; }

    // ---- Refreshes -------------------------------------------------------------------------
    // Starts the controller (once).
    void awakeFromNib();
    bool tableHasBeenLoadedForTheFirstTime() const { return m_loaded; }
    void loadTableForTheFirstTime();
    void reloadAfterArrayControllerChange();
    void runningTimingsChanged(const QSet<HVCDTask*>& tasks);
    // The same for task uuids (a uuid that names no task is skipped).
    void runningTimingsChangedForUUIDs(const QStringList& uuids);
    // The tick: the running rows on screen count on to a new moment, together.
    void timeUpdate();
    void reloadConcernedRows() { timeUpdate(); }
    void updatePopovers();
    // Where a popover of `task` follows to: its row's rectangle in the table's content
    // coordinates, or no rectangle when it closes (no task, not listed, or, for the
    // add-timing popover, a task with subtasks).
    static std::optional<QRect> popoverRect(const HVCDTask* task, const QList<HVCDTask*>& arranged, int tableWidth,
                                            bool addTimingPopover);

    // ---- What the save's refresh pass asks through the panel controller --------------------
    // The task rows on screen now (row, task).
    QList<QPair<int, HVCDTask*>> visibleTaskRows() const;
    // Reloads these rows (rows beyond the table are skipped).
    void reloadTaskRows(const QList<int>& rows);
    // The rows on screen among `updated` whose cells show an old name or description reload,
    // and the rows of their parents whose triangle no longer fits their children (archived or
    // unarchived).
    void reloadRowsShowingOldContent(const QList<HVCDTask*>& updated);

    // ---- The empty-list hint ---------------------------------------------------------------
    void showAddTaskView();
    void hideAddTaskView();
    bool addTaskViewShown() const;
    HVAddTaskView* addTaskView() const { return m_addTaskView; }

    // Attempts left to put a new task's name into editing.
    int makeEditingCounter = kMakeEditingAttempts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuBarTableServices* services() const;
    QList<HVCDTask*> arranged() const;
    bool searchEntered() const;
    void arrangementChanged();
    void connectArrayController();
    void updateAddTaskView();
    void placeHint();
    // The rows of `task`, its parent and grandparent (only those on screen, if asked) join
    // `reload`.
    void addRowsOfTaskAndAncestors(HVCDTask* task, const QList<HVCDTask*>& rows, bool onScreenOnly,
                                   QList<int>& reload) const;
    // The rows on screen of the running timings' tasks and their ancestors.
    QList<int> runningRowsOnScreen(const QList<HVCDTask*>& rows) const;
    // The table's rows count to a new moment from now on (one "now" per refresh).
    void takeNewMoment();
    // The rows of these tasks and their ancestors reload with every running row on screen,
    // all counted to a new moment.
    void reloadTasksAndRunningRows(const QList<HVCDTask*>& tasks);

    AppDelegate& m_app;
    QPointer<RowTableView> m_table;
    QPointer<HVTasksArrayController> m_arrayController;
    HVMenuBarTableRowModel* m_rowModel = nullptr;
    QPointer<QLineEdit> m_searchField;
    QPointer<HVAddTaskView> m_addTaskView;
    bool m_awake = false;
    bool m_loaded = false;
};
