/*
 * Carries out the panel's task commands: adding, duplicating, deleting and archiving tasks,
 * showing their info and timings, and opening one in the main window. Commands that must wait for
 * the list to change are split into steps run by the Scheduler, with this object as owner, and
 * hold their task by a weak handle in between. Commands that create a task end in
 * makeTaskAtRowEditing, whose retry calls tryEditing until the row has a cell to edit. Keys
 * pressed while a new task's editor is still to come are gathered in m_typedAhead and put into the
 * name once it opens; each path on which no editor comes has to cancel them.
 */
#include "menubar/table/keys/HVMenuBarTableCommands.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/table/cells/HVMenuBarTaskNameEditor.h"
#include "menubar/table/cells/HVDisclosureButton.h"
#include "menubar/table/MenuBarTableServices.h"
#include "menubar/statusitem/StatusItemNames.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "app/interfaces/ShellServices.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "model/records/HVCDPreferences.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/tasks/HVCDTask.h"
#include "platform/Clock.h"
#include "platform/Feedback.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UndoRegistrar.h"
#include "platform/UserDefaults.h"
#include "util/MainWindowKeys.h"
#include "util/dates/DateAdditions.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

namespace {
const QString kContinueAddTask = QStringLiteral("continueAddTask");
const QString kContinueAddTaskTwo = QStringLiteral("continueAddTaskTwo");
const QString kContinueSubtask = QStringLiteral("continueAddSubtaskWithSearchTermEnteredAtRow:");
const QString kContinueDuplicate = QStringLiteral("continueDuplicateTask:");
const QString kContinueDuplicateTwo = QStringLiteral("continueDuplicateTaskTwo:");
const QString kContinueRecent = QStringLiteral("continueRecentTaskAlternateClicked:");
const QString kContinueRecentTwo = QStringLiteral("continue2RecentTaskAlternateClicked:");
const QString kFocusEditor = QStringLiteral("focusNameEditor");

// With undo registration off (pending changes processed before and after), shows every
// child of the task's grandparent and of its parent in one list.
void revealTask(HVCDTask* task, HVManagedObjectContext* context, void (HVCDTask::*setVisible)(bool))
{
    // A task without a parent is left alone. Two levels up are enough for three tiers: for a
    // tier-3 task the first loop shows its parent among the tier-2 rows and the second shows the
    // task itself. The setter is a parameter because the panel and the main window keep separate
    // visibility flags.
    HVCDTask* parent = task ? task->parentTask() : nullptr;
    if (!parent || !context)
        return;
    // Changes made earlier are processed while undo registration is still on, so they stay
    // undoable. The second call does the same for the visibility changes before registration comes
    // back, which keeps them out of the undo history.
    context->processPendingChanges();
    UndoRegistrar* undo = context->undoManager();
    if (undo)
        undo->disableUndoRegistration();
    if (HVCDTask* grandparent = parent->parentTask())
        for (HVCDTask* each : grandparent->childTasks())
            (each->*setVisible)(true);
    for (HVCDTask* each : parent->childTasks())
        (each->*setVisible)(true);
    context->processPendingChanges();
    if (undo)
        undo->enableUndoRegistration();
}
} // namespace

HVMenuBarTableCommands::HVMenuBarTableCommands(AppDelegate& app, HVMenuBarTableView* table,
                                               HVTasksArrayController* arrayController, QLineEdit* searchField,
                                               QObject* parent)
    : QObject(parent), m_app(app), m_table(table), m_arrayController(arrayController), m_searchField(searchField),
      m_nameEditor(std::make_unique<HVMenuBarTaskNameEditor>(table))
{
    // The retry gets two callbacks. The first takes back the just-added mark that
    // continueAddTaskTwo and continueDuplicateTaskTwo set, and drops the gathered keys when the
    // counter has run out; the second is the attempt itself, whose result tells the retry how the
    // attempt went.
    m_retry = std::make_unique<TaskNameEditRetry>(
        [this] {
            if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
                services->setJustAddedTaskManually(false);
            // The last attempt gave up: no editor comes for what was typed meanwhile.
            if (m_retry->counter() <= 0)
                m_typedAhead.cancel();
        },
        [this](int row) { return tryEditing(row); });
    // The notification carries the task as an untyped pointer, so the poster must pass an HVCDTask
    // pointer itself and not one to a base class; the cast back cannot check it.
    NotificationCenter::defaultCenter().addObserver(this, StatusItemNames::kRecentTaskAlternateClicked, nullptr,
                                                    [this](const Notification& n) {
                                                        recentTaskAlternateClicked(static_cast<HVCDTask*>(
                                                            const_cast<void*>(n.object)));
                                                    });
}

// The scheduled steps and the observer's callback capture this object as a bare pointer, so both
// have to be withdrawn before its members go.
HVMenuBarTableCommands::~HVMenuBarTableCommands()
{
    Scheduler::shared().cancelAll(this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Helpers ----------------------------------------------------------------------------------

QList<HVCDTask*> HVMenuBarTableCommands::arranged() const
{
    return m_arrayController ? m_arrayController->arrangedObjects() : QList<HVCDTask*>();
}

// Gives -1 for null and for a task that the controller does not list at the moment. The index
// serves as the table row, so the table must show the arranged objects in the same order. The cast
// only lets indexOf compare pointers.
int HVMenuBarTableCommands::rowOfTask(const HVCDTask* task) const
{
    return task ? int(arranged().indexOf(const_cast<HVCDTask*>(task))) : -1;
}

HVCDTask* HVMenuBarTableCommands::selectedTask() const
{
    return m_table ? m_table->selectedTask() : nullptr;
}

bool HVMenuBarTableCommands::searchEntered() const
{
    // The field's own text decides when there is a field; the stored search term is asked only
    // without one.
    if (m_searchField)
        return !m_searchField->text().isEmpty();
    return !HVUserDefaults2::menuBarSearchTerm().isEmpty();
}

void HVMenuBarTableCommands::clearSearch()
{
    // The field's change runs the search controller, which restores the panel's own list.
    if (m_searchField)
        m_searchField->setText(QString());
}

HVMenuBarTableViewDelegate* HVMenuBarTableCommands::rows() const
{
    return m_table ? m_table->rows() : nullptr;
}

void HVMenuBarTableCommands::refuse() const
{
    Feedback::shared().playRefusalSound();
}

void HVMenuBarTableCommands::endNameEditing()
{
    // The focus moves to the table before the editor ends, so that the keyboard does not stay with
    // a field that is going away. Commands that create, delete or reselect rows call this first,
    // because an open editor belongs to a row that may move or vanish.
    if (qobject_cast<HVTaskFieldEditor*>(QApplication::focusWidget()) && m_table)
        m_table->makeTableViewFirstResponder();
    m_nameEditor->endEditing();
}

// ---- Name editing -----------------------------------------------------------------------------

void HVMenuBarTableCommands::makeTaskAtRowEditing(int row, double delaySeconds)
{
    m_retry->start(row, delaySeconds);
}

// One attempt to open the name editor. It stops for good when there is no table or no row, asks
// for another attempt while the row's cell, its name field or its task is not there yet, and
// otherwise selects the row. The result Editing means that the editor has been scheduled, not that
// it is already open.
TaskNameEditRetry::Attempt HVMenuBarTableCommands::tryEditing(int row)
{
    if (!m_table || m_table->numberOfRows() == 0) {
        m_typedAhead.cancel();
        return TaskNameEditRetry::Attempt::Stop;
    }
    auto* cell = dynamic_cast<HVMenuBarTableCellView*>(m_table->viewAtRow(row, false));
    if (!cell || !cell->taskNameTextField() || !cell->objectValue())
        return TaskNameEditRetry::Attempt::NotReady;
    m_table->selectRowIndexes({row}, false);
    QPointer<HVMenuBarTableCellView> kept(cell);
    // The editor opens in a later step, after the selection has been made. The cell may be
    // destroyed by then, so it is held by a QPointer. The gathered keys are taken out before the
    // cell is tested, which ends the gathering even when no editor opens.
    Scheduler::shared().scheduleAfter(this, kFocusEditor, 0, [this, kept] {
        const NameTypedAhead::Typed typed = m_typedAhead.finish();
        if (kept && m_nameEditor->beginEditing(kept))
            continueWithTypedAhead(typed);
    });
    return TaskNameEditRetry::Attempt::Editing;
}

void HVMenuBarTableCommands::continueWithTypedAhead(const NameTypedAhead::Typed& typed)
{
    HVTaskFieldEditor* editor = m_nameEditor->editor();
    if (!editor)
        return;
    // In place of the selected name, as if typed into the editor.
    if (!typed.text.isEmpty())
        editor->insert(typed.text);
    // A Return typed ahead counts after the text, so the name goes in first and then the editing
    // ends at once, with the focus back on the table. Without a Return the editor stays open for
    // more typing.
    if (typed.returnPressed) {
        m_nameEditor->endEditing();
        if (m_table)
            m_table->makeTableViewFirstResponder();
    }
}

bool HVMenuBarTableCommands::takeKeyForComingName(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    return m_typedAhead.take(key, modifiers, text, Clock::shared().now());
}

bool HVMenuBarTableCommands::editNameOfTaskAtRow(int row)
{
    if (!m_table || !m_table->isTaskRow(row))
        return false;
    // Retries and gathered keys still waiting belong to another row's name and would otherwise
    // interfere with this edit.
    m_retry->cancelAll();
    m_typedAhead.cancel();
    endNameEditing();
    // Scrolling comes first so that the row is in view when tryEditing looks for its cell. There
    // is a single attempt here and no retry: a cell that is not ready makes the method return
    // false.
    m_table->scrollRowToVisible(row);
    return tryEditing(row) == TaskNameEditRetry::Attempt::Editing;
}

// ---- Adding a task ----------------------------------------------------------------------------

void HVMenuBarTableCommands::addTask()
{
    m_retry->cancel(0);
    endNameEditing();
    // Gathering starts before the task exists, so that what is typed during the steps below still
    // reaches its name. The path is addTask, continueAddTask, continueAddTaskTwo and then the
    // retry on row 0.
    m_typedAhead.begin(Clock::shared().now());
    if (!searchEntered()) {
        Scheduler::shared().scheduleAfter(this, kContinueAddTask, 0, [this] { continueAddTask(); });
        return;
    }
    // Clearing the search brings back the panel's own list, so the next step waits
    // kAfterSearchCleared instead of running with no delay.
    clearSearch();
    Scheduler::shared().scheduleAfter(this, kContinueAddTask, kAfterSearchCleared, [this] { continueAddTask(); });
}

void HVMenuBarTableCommands::continueAddTask()
{
    if (m_table) {
        // Nothing stays selected while the new task comes in, and the list goes to its top, one
        // row height above y 0, where the new row is expected. An empty list has nothing to
        // scroll. The task is created only after kAfterScroll.
        m_table->selectRowIndexes({}, false);
        if (!arranged().isEmpty())
            m_table->scrollToPoint(QPoint(0, -HVMenuBarTableView::kRowHeight));
    }
    Scheduler::shared().scheduleAfter(this, kContinueAddTaskTwo, kAfterScroll, [this] { continueAddTaskTwo(); });
}

void HVMenuBarTableCommands::continueAddTaskTwo()
{
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context) {
        m_typedAhead.cancel();
        return;
    }
    // The mark is set before the task is created, so it already holds when the list reacts to the
    // new row. The retry's first callback takes it back.
    if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
        services->setJustAddedTaskManually(true);
    // Earlier changes are processed before the group opens, so that they do not become part of
    // this undo step. The braces below close the group before any editing of the name begins.
    context->processPendingChanges();
    {
        HVNamedUndoGroup group(context, TaskListNames::kAddTaskActionName);
        HVCDTask::createCoreDataTaskWithName(TaskListNames::kUntitledTask, true, context);
    }
    makeTaskAtRowEditing(0, kEditNewTaskDelay);
}

// ---- Adding a subtask -------------------------------------------------------------------------

void HVMenuBarTableCommands::addChildTask()
{
    if (m_table)
        addChildTaskToTaskAtRow(m_table->selectedRow());
}

bool HVMenuBarTableCommands::addChildTaskToTaskAtRow(int row)
{
    if (row < 0)
        return false;
    // Creates the subtask in one go and then leads to its editor on one of two paths: at once when
    // the new row is already listed, or through a delayed step when a search keeps it out of the
    // list. A negative row fails silently, while a parent that may not have subtasks is refused
    // with the sound. The result is true as soon as the subtask exists, even if no editor follows.
    endNameEditing();
    HVCDTask* parent = m_table ? m_table->taskAtRow(row) : nullptr;
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!parent || !context ||
        !TaskListRules::mayAddSubtask(parent, TaskListPolicy::menuBarPanel(), qint64(HVUserDefaults2::showTasks()))) {
        refuse();
        return false;
    }
    const bool searching = searchEntered();
    const bool hasChildren = parent->hasARegularChild();
    // A parent without regular children has no closed list to open, so its first subtask is made
    // visible directly. With children, a closed list is opened through the disclosure before the
    // subtask is created; the first child's flag stands for the whole list. During a search the
    // opening is left to the delayed step.
    bool makeVisible = !hasChildren;
    if (!searching && hasChildren) {
        const QList<HVCDTask*> children = parent->childTasks();
        if (!children.isEmpty() && !children.first()->isVisibleInMenuBar())
            if (HVMenuBarTableViewDelegate* delegate = rows())
                delegate->toggleChildrenDisclosureOfRow(row);
    }

    HVCDTask* subtask = nullptr;
    {
        // Creating the subtask, attaching it to its parent and showing it share one group, so a
        // single undo takes back all three.
        HVNamedUndoGroup group(context, TaskListNames::kAddSubtaskActionName);
        subtask = HVCDTask::createCoreDataTaskWithName(TaskListNames::kUntitledSubtask, true, context);
        if (subtask) {
            subtask->makeChildOfTask(parent);
            if (makeVisible)
                subtask->setIsVisibleInMenuBar(true);
        }
    }
    m_app.saveContext(context);
    if (!subtask)
        return false;
    // The fetch brings the saved subtask into the arranged objects now, so that its row can be
    // looked up right below.
    if (m_arrayController)
        m_arrayController->fetch();
    const int subtaskRow = rowOfTask(subtask);
    // Keys are gathered only when one of the two branches below will try to open an editor;
    // otherwise they would wait for a name that never comes.
    if (subtaskRow >= 0 || searching)
        m_typedAhead.begin(Clock::shared().now());
    if (subtaskRow >= 0) {
        makeTaskAtRowEditing(subtaskRow, kEditSubtaskDelay);
    } else if (searching) {
        // The subtask can be deleted during the delay, for instance by an undo, and then the step
        // does nothing.
        WeakObjectHandle<HVCDTask> kept(subtask);
        Scheduler::shared().scheduleAfter(this, kContinueSubtask, kSubtaskDuringSearchDelay, [this, row, kept] {
            if (HVCDTask* task = kept.get())
                continueAddSubtaskWithSearchTermEnteredAtRow(row, task);
        });
    }
    return true;
}

void HVMenuBarTableCommands::continueAddSubtaskWithSearchTermEnteredAtRow(int parentRow, HVCDTask* subtask)
{
    auto* cell = m_table ? dynamic_cast<HVMenuBarTableCellView*>(m_table->viewAtRow(parentRow, false)) : nullptr;
    if (!cell) {
        m_typedAhead.cancel();
        return;
    }
    HVDisclosureButton* disclosure = cell->childrenDisclosure();
    HVMenuBarTableViewDelegate* delegate = rows();
    // One toggle opens it; a hidden disclosure refuses and the attempt ends.
    for (int attempt = 0; disclosure && delegate && !disclosure->isChecked() && attempt < 3; ++attempt) {
        if (disclosure->isHidden())
            break;
        delegate->toggleChildrenDisclosureOfRow(parentRow);
    }
    if (m_arrayController)
        m_arrayController->fetch();
    const int subtaskRow = rowOfTask(subtask);
    if (subtaskRow >= 0)
        makeTaskAtRowEditing(subtaskRow, kEditSubtaskDelay);
    else
        m_typedAhead.cancel();
}

// ---- Deleting ---------------------------------------------------------------------------------

AlertRequest HVMenuBarTableCommands::deleteAlertFor(qint64 archivedSubtasks)
{
    AlertRequest request;
    request.title = PanelCommandNames::kAlertTitle;
    // The order matters: deleteTaskAndDescendants takes the answer 0, the first button, as the
    // consent to delete.
    request.buttons = {PanelCommandNames::kDeleteButton, PanelCommandNames::kCancelButton};
    if (archivedSubtasks == 1) {
        request.message = QStringLiteral("You are about to delete an archived task");
        request.informativeText = QStringLiteral(
            "Deleting this task will also delete one archived subtask. To display this task open the main window and "
            "select 'Show archived tasks' from the view menu.");
    } else {
        request.message = QStringLiteral("You are about to delete archived tasks");
        request.informativeText =
            QStringLiteral("Deleting this task will also delete %1 archived subtasks. To display these tasks open the "
                           "main window and select 'Show archived tasks' from the view menu.")
                .arg(archivedSubtasks);
    }
    return request;
}

void HVMenuBarTableCommands::deleteTaskAndDescendants()
{
    endNameEditing();
    HVCDTask* task = selectedTask();
    if (!task) {
        refuse();
        return;
    }
    // Without archived subtasks the deletion runs at once. Otherwise the user is asked first,
    // because archived subtasks would be deleted along with the task.
    const qint64 archived = task->numberOfArchivedSubtasks();
    if (archived <= 0) {
        reallyDelete(task);
        return;
    }
    // The sheet takes the keyboard from the panel, which would otherwise close under its own
    // question.
    if (PanelControllerInterface* panel = m_app.panelController())
        panel->setDontClosePanelWhenResignKey(true);
    // The answer comes later, when the task or this object may be gone. Both are held weakly and
    // tested in the callback before anything is deleted.
    WeakObjectHandle<HVCDTask> kept(task);
    QPointer<HVMenuBarTableCommands> self(this);
    // A sheet on the panel's window: it stays above the panel that floats above the rest.
    QWidget* window = m_table ? m_table->window() : nullptr;
    Alerts::shared().beginSheet(deleteAlertFor(archived), window, [self, kept](int answer) {
        if (!self || answer != 0)
            return;
        if (HVCDTask* target = kept.get())
            self->reallyDelete(target);
    });
}

void HVMenuBarTableCommands::reallyDelete(HVCDTask* task)
{
    // The setting is changed before the removal, so that it already holds if the list reacts
    // during the call.
    if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
        services->setKeepRowSelection(false);
    HVCDTask::removeCoreDataTaskAndDescendants(task);
}

void HVMenuBarTableCommands::deleteTaskAndKeepDescendants()
{
    endNameEditing();
    HVCDTask* task = selectedTask();
    if (!task) {
        refuse();
        return;
    }
    // No question comes before this removal: its descendants are kept, so no archived subtask is
    // lost with the task.
    if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
        services->setKeepRowSelection(false);
    HVCDTask::removeCoreDataTaskAndKeepDescendants(task);
}

// ---- Archiving, info, timings -----------------------------------------------------------------

void HVMenuBarTableCommands::archiveTask()
{
    if (HVCDTask* task = selectedTask())
        task->archive();
}

void HVMenuBarTableCommands::archiveSubtasks()
{
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    task->archiveSubtasks();
    if (HVManagedObjectContext* context = hvContextOf(task))
        m_app.saveContext(context);
    // The selected task stays in the list while only its subtasks change, so its selection is to
    // be kept, unlike after a deletion.
    if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
        services->setKeepRowSelection(true);
}

void HVMenuBarTableCommands::unarchiveSubtasks()
{
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    task->unArchiveSubtasks();
    if (HVManagedObjectContext* context = hvContextOf(task))
        m_app.saveContext(context);
    if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
        services->setKeepRowSelection(true);
}

void HVMenuBarTableCommands::getInfo()
{
    // An open add-timing popover is closed even when no task is selected, so that it never stands
    // beside the info.
    if (TaskPopoverInterface* popover = m_app.addTimingPopover(); popover && popover->isShown())
        popover->close();
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    // The table needs no test of its own here, because selectedTask() gives a task only when there
    // is a table.
    if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
        services->showTaskGetInfoForTask(task, m_table->selectedRow());
}

void HVMenuBarTableCommands::addTiming()
{
    const int row = m_table ? m_table->selectedRow() : -1;
    if (!selectedTask())
        return;
    if (HVMenuBarTableViewDelegate* delegate = rows())
        delegate->showAddTimingPopoverForRow(row);
    if (m_table)
        m_table->makeTableViewFirstResponder();
}

void HVMenuBarTableCommands::recentTaskAlternateClicked(HVCDTask* task)
{
    if (!task || task->isDeleted())
        return;
    WeakObjectHandle<HVCDTask> kept(task);
    // Leads in up to three steps to the add-timing popover of a task clicked elsewhere. With a
    // search entered, the list is first restored and fetched and the next step waits; without one
    // it runs directly.
    if (!searchEntered()) {
        continueRecentTaskAlternateClicked(task);
        return;
    }
    clearSearch();
    if (m_arrayController)
        m_arrayController->fetch();
    Scheduler::shared().scheduleAfter(this, kContinueRecent, kRecentTaskDelay, [this, kept] {
        if (HVCDTask* t = kept.get())
            continueRecentTaskAlternateClicked(t);
    });
}

void HVMenuBarTableCommands::continueRecentTaskAlternateClicked(HVCDTask* task)
{
    // A task already shown in the panel's list needs no waiting. A hidden one is revealed with its
    // siblings, and the rearranged list gets kRecentTaskDelay to settle before its row is used.
    if (task->isVisibleInMenuBar()) {
        continue2RecentTaskAlternateClicked(task);
        return;
    }
    revealTask(task, hvContextOf(task), &HVCDTask::setIsVisibleInMenuBar);
    if (m_arrayController)
        m_arrayController->rearrangeObjects();
    WeakObjectHandle<HVCDTask> kept(task);
    Scheduler::shared().scheduleAfter(this, kContinueRecentTwo, kRecentTaskDelay, [this, kept] {
        if (HVCDTask* t = kept.get())
            continue2RecentTaskAlternateClicked(t);
    });
}

void HVMenuBarTableCommands::continue2RecentTaskAlternateClicked(HVCDTask* task)
{
    if (PanelControllerInterface* panel = m_app.panelController(); panel && !panel->isPanelVisible())
        panel->openMainPanel();
    // The row is looked up only in this last step, since clearing the search and revealing the
    // task both move rows. It is selected before addTiming, which works on the selection.
    const int row = rowOfTask(task);
    if (row < 0 || !m_table)
        return;
    m_table->scrollRowToVisible(row);
    m_table->selectRowIndexes({row}, false);
    m_table->addRowHighlightForRow(row, 0);
    addTiming();
}

// ---- Show in the main window ------------------------------------------------------------------

QPair<qint64, qint64> HVMenuBarTableCommands::currentPeriodDays(qint64 customDuration, qint64 newDayHour,
                                                                 const Calendar& calendar)
{
    using namespace DateAdditions;
    // Gives the first and last day of the period, both included: 1 is the week, 2 the month, 3 the
    // year, and any other value is today alone. A month of 30 days that starts at day 100 gives
    // 100 and 100 + 30 - 1 = 129.
    switch (customDuration) {
    case 1: {
        const qint64 first = hvDateFirstDayOfCurrentWeekWithHourCutoff(newDayHour, calendar);
        return {first, first + 6};
    }
    case 2: {
        const qint64 first = hvDateFirstDayOfCurrentMonthWithHourCutoff(newDayHour, calendar);
        return {first, first + qint64(numberOfDaysInCurrentMonthWithHourCutoff(newDayHour, calendar)) - 1};
    }
    case 3:
        return {hvDateFirstDayOfCurrentYearWithHourCutoff(newDayHour, calendar),
                hvDateLastDayOfCurrentYearWithHourCutoff(newDayHour, calendar)};
    default: {
        const qint64 today = hvDateTodayWithHourCutoff(newDayHour, calendar);
        return {today, today};
    }
    }
}

bool HVMenuBarTableCommands::showsAllTime(bool hasCell, double periodSeconds, double totalSeconds)
{
    // "0h 0m": less than a minute in the period.
    if (!hasCell || periodSeconds < 60.0)
        return true;
    // Whole seconds: the two sums may add the same timings in another order.
    return std::llround(periodSeconds) == std::llround(totalSeconds);
}

void HVMenuBarTableCommands::showTaskOfRowInMainWindow(int row)
{
    HVCDTask* task = m_table ? m_table->taskAtRow(row) : nullptr;
    if (!task)
        return;
    // All settings are written before the main window opens, so that a newly made window starts
    // with them. A window that was already open learns of them through the notifications at the
    // end.
    UserDefaults& defaults = UserDefaults::standard();
    MainWindowKeys::setSelectedDataDisplay(defaults, HVSelectedDataDisplay::TimingsTable);
    // With no tasks shown, or only archived ones, the row's task could be missing from the main
    // window's list, so the filter goes back to the current tasks.
    const HVShowTasks shown = HVUserDefaults2::showTasks();
    if (shown == HVShowTasks::None || shown == HVShowTasks::Archived)
        HVUserDefaults2::setShowTasks(HVShowTasks::Current);

    const qint64 newDay = m_app.cdPreferences() ? m_app.cdPreferences()->newDay() : 0;
    const QPair<qint64, qint64> period = currentPeriodDays(
        defaults.integerForKey(HVDefaultsKey::MenuBarCustomDuration), newDay, HVCalendar::hvCalendar());
    auto* cell = dynamic_cast<HVMenuBarTableCellView*>(m_table->viewAtRow(row, true));
    // The duration 2 stands for all time and 1 for the start and end date. The dates are set
    // before the switch to 1, so the range is in place when it takes effect.
    if (showsAllTime(cell != nullptr, cell ? cell->customTimeInterval() : 0, cell ? cell->totalTimeInterval() : 0)) {
        HVUserDefaults2::setTimeIntervalDuration(2);
    } else {
        HVUserDefaults2::setGeneralStartAndEndDate(period.first, period.second);
        HVUserDefaults2::setTimeIntervalDuration(1);
    }

    const bool wasHidden = defaults.boolForKey(MainWindowKeys::HVDataDisplayHidden);
    if (wasHidden)
        defaults.setBool(false, MainWindowKeys::HVDataDisplayHidden);
    MainWindowKeys::setSelectedDataDisplay(defaults, HVSelectedDataDisplay::TimingsTable);
    HVUserDefaults2::setSelectedTaskInDataSelection(task->uuid());
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);

    // This has to be read before openMainWindow(), after which the window counts as open in either
    // case.
    const bool wasOpen = m_app.mainWindowIsOpen();
    WeakObjectHandle<HVCDTask> kept(task);
    m_app.openMainWindow();
    // Opening the window can run other code, so the task is taken again from its weak handle and
    // may now be null.
    task = kept.get();
    if (task && !task->isVisibleInDataSelection())
        revealTask(task, hvContextOf(task), &HVCDTask::setIsVisibleInDataSelection);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(MainWindowNotifications::ReloadDataSelectionSpecial, this);
    if (wasOpen) {
        // The toggle goes only to a window that was open with its data display hidden, because the
        // setting alone was changed above.
        if (wasHidden)
            center.post(MainWindowNotifications::ToggleDataDisplay, this);
        center.post(PanelCommandNames::kReloadDatePickerTimeIntervalSelector, this);
        center.post(MainWindowNotifications::TimeIntervalChanged, this);
    }
}

// ---- Duplicating ------------------------------------------------------------------------------

void HVMenuBarTableCommands::newTaskWithDuplicateSubtasks()
{
    // Chosen from the context menu (or a key while it is open): it closes first.
    if (m_table)
        m_table->closeContextMenu();
    HVCDTask* source = selectedTask();
    if (!source)
        return;
    endNameEditing();
    WeakObjectHandle<HVCDTask> kept(source);
    // The delay also tells whether a search has to be cleared, so kAfterSearchCleared must stay
    // above 0.
    const double delay = searchEntered() ? kAfterSearchCleared : 0;
    if (delay > 0)
        clearSearch();
    Scheduler::shared().scheduleAfter(this, kContinueDuplicate, delay, [this, kept] {
        if (HVCDTask* task = kept.get())
            continueDuplicateTask(task);
    });
}

void HVMenuBarTableCommands::continueDuplicateTask(HVCDTask* source)
{
    if (m_table) {
        m_table->selectRowIndexes({}, false);
        // Only the copy of a top-level task is edited at row 0, so only then does the list go to
        // its top. The copy of a subtask is looked up by its row afterwards.
        if (!source->parentTask())
            m_table->scrollToPoint(QPoint(0, -HVMenuBarTableView::kRowHeight));
    }
    WeakObjectHandle<HVCDTask> kept(source);
    Scheduler::shared().scheduleAfter(this, kContinueDuplicateTwo, kAfterScroll, [this, kept] {
        if (HVCDTask* task = kept.get())
            continueDuplicateTaskTwo(task);
    });
}

void HVMenuBarTableCommands::continueDuplicateTaskTwo(HVCDTask* source)
{
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context)
        return;
    const bool topLevel = source->parentTask() == nullptr;
    if (topLevel)
        if (MenuBarTableServices* services = MenuBarTableServices::of(m_table))
            services->setJustAddedTaskManually(true);
    HVCDTask* copy = nullptr;
    {
        HVNamedUndoGroup group(context, TaskListNames::kDuplicateTasksActionName);
        // Copying and saving both happen inside the named group, so the whole copied tree is one
        // undo step.
        copy = TaskListRules::duplicateTaskWithSubtasks(source, m_duplicateOptions, context);
        m_app.saveContext(context);
    }
    if (!copy)
        return;
    // A top-level copy is expected at row 0, and the retry waits for its cell. A copied subtask
    // can land anywhere, so the list is fetched and searched for it; if it is not listed, no
    // editor opens.
    if (topLevel) {
        makeTaskAtRowEditing(0, kEditNewTaskDelay);
        return;
    }
    if (m_arrayController)
        m_arrayController->fetch();
    const int row = rowOfTask(copy);
    if (row >= 0)
        makeTaskAtRowEditing(row, kEditNewTaskDelay);
}

// ---- The context menu -------------------------------------------------------------------------

void HVMenuBarTableCommands::performContextCommand(MenuBarContextCommand command, int row)
{
    // Most of the commands below work on the selection, so the row the menu was opened for is
    // selected first. A row that is already selected, or is not a task row, leaves the selection
    // as it is.
    if (m_table && row >= 0 && m_table->selectedRow() != row && m_table->isTaskRow(row))
        m_table->selectRowIndexes({row}, false);
    switch (command) {
    case MenuBarContextCommand::AddChildTask:
        addChildTaskToTaskAtRow(row);
        break;
    case MenuBarContextCommand::AddTiming:
        addTiming();
        break;
    case MenuBarContextCommand::DeleteTask:
        deleteTaskAndDescendants();
        break;
    case MenuBarContextCommand::DeleteTaskKeepSubtasks:
        deleteTaskAndKeepDescendants();
        break;
    case MenuBarContextCommand::ArchiveTask:
        archiveTask();
        break;
    case MenuBarContextCommand::ArchiveSubtasks:
        archiveSubtasks();
        break;
    case MenuBarContextCommand::UnarchiveSubtasks:
        unarchiveSubtasks();
        break;
    case MenuBarContextCommand::DuplicateSubtasks:
        newTaskWithDuplicateSubtasks();
        break;
    }
}
