/*
 * Carries out the tree's editing commands by name, mostly on the selected row, changing tasks
 * through the model and then bringing the tree up to date. Adding and duplicating run in two
 * steps: the first ends a name edit and scrolls, the second runs from the scheduler, creates the
 * task in a named undo group and asks the retry helper to edit its name once the row has a cell.
 * Changes of task selection are kept out of undo, and the selection state in the user defaults has
 * to agree with the tasks' own flags.
 */
#include "mainwindow/tree/commands/HVDataSelectionTableCommands.h"
#include "platform/objectgraph/WeakObjectHandle.h"

#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"

#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "app/delegate/AppDelegate.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "app/interfaces/ShellServices.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "model/tasks/HVCDTask.h"
#include "model/store/HVManagedObjectContext.h"
#include "model/store/HVNamedUndoGroup.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Alerts.h"
#include "platform/Feedback.h"
#include "platform/Scheduler.h"
#include "platform/UndoRegistrar.h"
#include "platform/UndoRegistrationDisabler.h"

#include <QApplication>
#include <QMenu>

namespace {

namespace C = HVDataSelectionCommandNames;

const QString kContinueAddTaskKey = QStringLiteral("continueAddTask");
const QString kContinueDuplicateKey = QStringLiteral("continueDuplicateTask");

// The number decides how the selection is stored: 1 goes with the uuid of one selected task in the
// defaults, 2 with the flags on the tasks themselves, and 3 means all tasks, whatever the flags
// say.
qint64 selectionState()
{
    return qint64(HVUserDefaults2::selectionState());
}

qint64 showTasks()
{
    return qint64(HVUserDefaults2::showTasks());
}

// Children and grandchildren shown in the tree (grandchildren first, for each child).
void showDescendants(HVCDTask* task)
{
    // Two levels are enough, because the menu rules refuse a subtask below the third level.
    for (HVCDTask* child : task->childTasks()) {
        for (HVCDTask* grandchild : child->childTasks())
            grandchild->setIsVisibleInDataSelection(true);
        child->setIsVisibleInDataSelection(true);
    }
}

} // namespace

HVDataSelectionTableCommands::HVDataSelectionTableCommands(AppDelegate& app, QObject* parent)
    : QObject(parent), m_app(app)
{
    // The helper gets two callbacks: the first drops the row selection and the just-added mark,
    // the second makes one attempt at the given row and reports whether to stop, try again or
    // finish.
    m_nameEdit = std::make_unique<TaskNameEditRetry>(
        [this] {
            if (!m_table)
                return;
            m_table->deselectAll();
            m_table->setJustAddedTaskManually(false);
        },
        [this](int row) { return attemptNameEdit(row); });
}

HVDataSelectionTableCommands::~HVDataSelectionTableCommands()
{
    // The scheduled continuations hold a bare `this`, so they must not outlive the object.
    Scheduler::shared().cancelAll(this);
}

bool HVDataSelectionTableCommands::performCommand(const QString& name, int row)
{
    // Only addChildTaskToTaskAtRow uses `row`; the other commands read the table's selection
    // themselves. True means the name is known, not that something was changed: a command without
    // a selected task still returns true.
    if (name == C::addTask)
        addTask();
    else if (name == C::addChildTask)
        addChildTask();
    else if (name == C::addChildTaskToTaskAtRow)
        addChildTaskToTaskAtRow(row);
    else if (name == C::addTimedEntry)
        addTimedEntry();
    else if (name == C::getInfo)
        getInfo();
    else if (name == C::toggleArchiveTask)
        toggleArchiveTask();
    else if (name == C::archiveSubtasks)
        archiveSubtasks();
    else if (name == C::unarchiveSubtasks)
        unarchiveSubtasks();
    else if (name == C::deleteTaskAndDescendants)
        deleteTaskAndDescendants();
    else if (name == C::deleteTaskAndKeepDescendants)
        deleteTaskAndKeepDescendants();
    else if (name == C::newTaskWithDuplicateSubtasks)
        newTaskWithDuplicateSubtasks();
    else if (name == C::selectAllDescendantTasks)
        selectAllDescendantTasks();
    else if (name == C::deselectAllDescendantTasks)
        deselectAllDescendantTasks();
    else if (name == C::selectAllTasks) {
        if (m_controller)
            m_controller->selectAllTasks();
    } else
        return false;
    return true;
}

// ---- Helpers -------------------------------------------------------------------------------

HVTasksArrayController* HVDataSelectionTableCommands::arrayController() const
{
    // The view controller's list is preferred; the delegate's serves when there is no controller
    // or it has no list.
    if (m_controller && m_controller->arrayController())
        return m_controller->arrayController();
    HVDataSelectionTableViewDelegate* delegate = treeDelegate();
    return delegate ? delegate->arrayController() : nullptr;
}

HVDataSelectionTableViewDelegate* HVDataSelectionTableCommands::treeDelegate() const
{
    return m_table ? m_table->dataSelectionDelegate() : nullptr;
}

QList<HVCDTask*> HVDataSelectionTableCommands::arranged() const
{
    HVTasksArrayController* controller = arrayController();
    return controller ? controller->arrangedObjects() : QList<HVCDTask*>();
}

int HVDataSelectionTableCommands::selectedTaskRow() const
{
    if (!m_table)
        return -1;
    const int row = m_table->selectedRow();
    // The table has a footer row after the tasks, so a selected row can lie past the end of the
    // list; it counts as no task. With 5 tasks, row 5 gives −1.
    return row >= 0 && row < arranged().size() ? row : -1;
}

HVCDTask* HVDataSelectionTableCommands::selectedTask() const
{
    const int row = selectedTaskRow();
    return row >= 0 ? arranged().at(row) : nullptr;
}

// Gives −1 for a null task, or when even the fresh fetch does not contain it.
int HVDataSelectionTableCommands::rowOfNewTask(HVCDTask* task)
{
    if (!task)
        return -1;
    qsizetype row = arranged().indexOf(task);
    // The list follows a save on a later turn; a new task is looked up in a fresh fetch.
    if (row < 0) {
        if (HVTasksArrayController* controller = arrayController()) {
            controller->fetch();
            row = controller->arrangedObjects().indexOf(task);
        }
    }
    return int(row);
}

void HVDataSelectionTableCommands::endNameEdit()
{
    if (!m_table)
        return;
    // Moving the focus to the table makes the editor lose it, and that is what ends the edit and
    // stores the typed name. An editor in another window is left alone.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<HVTaskFieldEditor*>(focus) && focus->window() == m_table->window())
        m_table->setFocus(Qt::OtherFocusReason);
}

void HVDataSelectionTableCommands::setSelectionState(qint64 state)
{
    // The segment numbers of the selector equal the state values, so both must be changed
    // together.
    HVUserDefaults2::setSelectionState(HVSelectionState(state));
    if (m_allSelector)
        m_allSelector->setSelectedSegment(int(state));
}

void HVDataSelectionTableCommands::saveContext()
{
    if (HVManagedObjectContext* context = m_app.managedObjectContext())
        m_app.saveContext(context);
}

void HVDataSelectionTableCommands::reloadAfterSelectionChange()
{
    // The controller's reload is preferred; the bare table reload is the fallback without one.
    if (m_controller)
        m_controller->reloadAfterArrayControllerChange();
    else if (m_table)
        m_table->reloadData();
}

TaskNameEditRetry::Attempt HVDataSelectionTableCommands::attemptNameEdit(int row)
{
    // With no table or no rows another attempt would be pointless, so the retries stop.
    if (!m_table || m_table->numberOfRows() == 0)
        return TaskNameEditRetry::Attempt::Stop;
    if (!m_table->nameFieldOfRow(row)) {
        // Its cell comes when the row is on screen.
        if (row >= 0 && row < m_table->numberOfRows())
            m_table->scrollRowToVisible(row);
        // Scrolling only asks for the cell; a later attempt finds the name field once it exists.
        return TaskNameEditRetry::Attempt::NotReady;
    }
    // The row is selected before its name goes into editing, so that commands which read the
    // selection act on the task being named.
    m_table->selectRowIndexes({row}, false);
    m_table->makeTaskAtRowEditing(row);
    return TaskNameEditRetry::Attempt::Editing;
}

void HVDataSelectionTableCommands::makeTaskAtRowEditing(int row, double delaySeconds)
{
    m_nameEdit->start(row, delaySeconds);
}

// ---- Info and add-timing popovers ------------------------------------------------------------

void HVDataSelectionTableCommands::getInfo()
{
    if (!m_table)
        return;
    TaskPopoverInterface* info = m_table->taskGetInfoPopover();
    // The command works as a toggle: a shown popover is closed and not reopened, even if another
    // row is selected by now.
    if (info && info->isShown()) {
        info->close();
        return;
    }
    const int row = selectedTaskRow();
    if (row >= 0)
        m_table->showTaskGetInfoForTask(arranged().at(row), row);
}

void HVDataSelectionTableCommands::addTimedEntry()
{
    if (!m_table)
        return;
    // The application makes its one add-timing popover with the popovers' views.
    if (TaskPopoverInterface* info = m_table->taskGetInfoPopover(); info && info->isShown())
        info->close();
    // The info popover has been closed by this point even if no task row is selected and nothing
    // opens in its place.
    const int row = selectedTaskRow();
    if (row >= 0 && treeDelegate())
        treeDelegate()->showAddTimingPopoverForRow(row);
}

// ---- Adding ------------------------------------------------------------------------------------

void HVDataSelectionTableCommands::addTask()
{
    // An edit still waiting for an earlier new task is dropped and a running one is stored before
    // the rows move; otherwise the waiting edit could start on the wrong row.
    m_nameEdit->cancel(0);
    endNameEdit();
    // The target lies one row height above the top, because the new task is expected at row 0.
    if (m_table && !arranged().isEmpty())
        m_table->scrollToPoint(QPoint(0, -HVDataSelectionTableView::kRowHeight));
    // State 0 becomes 1 before the continuation runs, which then finds 1 and makes the new task
    // the selected one.
    if (selectionState() == 0)
        setSelectionState(1);
    Scheduler::shared().scheduleAfter(this, kContinueAddTaskKey, kAddTaskDelay, [this] { continueAddTask(); });
}

void HVDataSelectionTableCommands::continueAddTask()
{
    HVManagedObjectContext* context = m_app.managedObjectContext();
    if (!context)
        return;
    if (m_table)
        m_table->setJustAddedTaskManually(true);
    // Earlier changes are processed before the group opens, so they do not end up in the "add
    // task" undo step.
    context->processPendingChanges();
    HVCDTask* task = nullptr;
    {
        // The inner block closes the undo group as soon as the task exists. The later rename opens
        // a group of its own, so naming and adding are separate undo steps.
        HVNamedUndoGroup group(context, TaskListNames::kAddTaskActionName);
        task = HVCDTask::createCoreDataTaskWithName(TaskListNames::kUntitledTask, true, context);
    }
    if (task && selectionState() == 1)
        HVUserDefaults2::setSelectedTaskInDataSelection(task->uuid());
    // A new top-level task is edited at row 0 without a lookup, unlike a subtask, whose row
    // depends on its parent. The delay gives the list time to take the task in.
    makeTaskAtRowEditing(0, kEditNewTaskDelay);
}

void HVDataSelectionTableCommands::addChildTask()
{
    const int row = m_table ? m_table->selectedRow() : -1;
    // The last row is the footer and does not count as a task: of 6 rows, 0 to 4 can be parents.
    // With the footer or nothing selected a top-level task is added instead.
    if (row >= 0 && row < m_table->numberOfRows() - 1)
        addChildTaskToTaskAtRow(row);
    else
        addTask();
}

void HVDataSelectionTableCommands::addChildTaskToTaskAtRow(int row)
{
    // Comes before the list is read, because ending the edit stores a name and may change the
    // tasks.
    endNameEdit();
    const QList<HVCDTask*> tasks = arranged();
    if (row < 0 || row >= tasks.size())
        return;
    HVCDTask* parent = tasks.at(row);
    HVManagedObjectContext* context = m_app.managedObjectContext();
    // A row out of range is passed over silently above, while a parent that may not take a subtask
    // gives the refusal sound. This check also covers calls that did not come through the menu.
    if (!context || !TaskListRules::mayAddSubtask(parent, TaskListPolicy::taskTree(), showTasks())) {
        Feedback::shared().playRefusalSound();
        return;
    }
    const QList<HVCDTask*> children = parent->childTasks();
    const bool hadChildren = !children.isEmpty();
    // A collapsed parent is opened first so that the new row can be seen and edited; the first
    // child's visibility stands for that of its siblings. Nothing is toggled when no child belongs
    // to the archive state shown.
    if (hadChildren && !children.first()->isVisibleInDataSelection() &&
        !parent->getChildTasksConsideringArchiveState().isEmpty() && treeDelegate())
        treeDelegate()->toggleChildrenDisclosureOfRow(row);

    HVCDTask* subtask = nullptr;
    {
        HVNamedUndoGroup group(context, TaskListNames::kAddSubtaskActionName);
        subtask = HVCDTask::createCoreDataTaskWithName(TaskListNames::kUntitledSubtask, false, context);
        if (subtask) {
            subtask->makeChildOfTask(parent);
            // A parent without children had nothing to open above, so its first subtask has to be
            // marked visible here or it would get no row.
            if (!hadChildren)
                subtask->setIsVisibleInDataSelection(true);
        }
    }
    // Saving comes before the lookup, which fetches again if the list has not caught up. Without a
    // row no edit starts, but the subtask stays.
    saveContext();
    const int newRow = rowOfNewTask(subtask);
    if (newRow >= 0)
        makeTaskAtRowEditing(int(newRow), kEditNewTaskDelay);
}

// ---- Deleting ----------------------------------------------------------------------------------

QString HVDataSelectionTableCommands::deleteSheetText(const HVCDTask* task, qint64 mode)
{
    if (!task)
        return QString();
    // Returns the warning for subtasks that the present mode hides, or an empty text when nobody
    // has to be asked. The leaf state is 0 for none archived, 1 for all and 2 for mixed.
    const qint32 leaves = task->archivedStateOfDescendantLeafTasks();
    // Mode 1 warns about current subtasks. A task with one archived and two current subtasks has
    // leaf state 2 and gives the text with "2 current tasks"; if all were archived there would be
    // nothing hidden to mention.
    if (mode == 1 && !task->childTasks().isEmpty() && leaves != 1) {
        const qint64 n = task->numberOfUnarchivedSubtasks();
        if (n == 1)
            return QStringLiteral("Deleting this task will also delete one current task. To display this task select "
                                  "'Show current tasks' from the view menu.");
        return QStringLiteral("Deleting this task will also delete %1 current tasks. To display these tasks select "
                              "'Show current tasks' from the view menu.")
            .arg(n);
    }
    // Mode 2 is the counterpart and warns about archived subtasks as soon as the leaf state is not
    // 0.
    if (mode == 2 && leaves != 0) {
        const qint64 n = task->numberOfArchivedSubtasks();
        if (n == 1)
            return QStringLiteral("Deleting this task will also delete one archived subtask. To display this task "
                                  "select 'Show archived tasks' from the view menu.");
        return QStringLiteral("Deleting this task will also delete %1 archived subtasks. To display these tasks "
                              "select 'Show archived tasks' from the view menu.")
            .arg(n);
    }
    return QString();
}

void HVDataSelectionTableCommands::deleteTaskAndDescendants()
{
    endNameEdit();
    HVCDTask* task = selectedTask();
    if (!task) {
        Feedback::shared().playRefusalSound();
        return;
    }
    const QString text = deleteSheetText(task, showTasks());
    // Without hidden subtasks the deletion goes ahead at once, with no question.
    if (text.isEmpty()) {
        reallyDeleteTaskAndDescendants();
        return;
    }
    AlertRequest request;
    request.title = kSheetTitle;
    request.message = text;
    request.buttons = {kDeleteButton, kCancelButton};
    // The answer comes later, and this object may be gone by then; the guarded pointer turns the
    // answer into nothing in that case.
    QPointer<HVDataSelectionTableCommands> self(this);
    Alerts::shared().beginSheet(request, m_table ? m_table->window() : nullptr, [self](int answer) {
        // The answer is the index in the button list: 0 is Delete, 1 is Cancel.
        if (!self || answer != 0)
            return;
        // A name edit may have started since the sheet opened, so it is ended again. The deletion
        // then reads the selected row afresh instead of relying on a task pointer kept while the
        // sheet was up.
        self->endNameEdit();
        self->reallyDeleteTaskAndDescendants();
    });
}

void HVDataSelectionTableCommands::reallyDeleteTaskAndDescendants()
{
    HVCDTask* task = selectedTask();
    if (!task) {
        Feedback::shared().playRefusalSound();
        return;
    }
    HVCDTask::removeCoreDataTaskAndDescendants(task);
}

void HVDataSelectionTableCommands::deleteTaskAndKeepDescendants()
{
    HVCDTask* task = selectedTask();
    if (!task) {
        Feedback::shared().playRefusalSound();
        return;
    }
    // No question is asked here, since the subtasks stay.
    HVCDTask::removeCoreDataTaskAndKeepDescendants(task);
}

// ---- Selection of descendants ------------------------------------------------------------------

void HVDataSelectionTableCommands::selectAllDescendantTasks()
{
    HVCDTask* task = selectedTask();
    const qint64 state = selectionState();
    // State 3 already covers the descendants, so there is nothing to add.
    if (!task || state > 2 || state < 0)
        return;
    HVManagedObjectContext* context = task->context();
    if (!context)
        return;
    // Processing the pending changes on both sides of the switch keeps undo in order: earlier
    // edits are handled while registration is still on, the selection changes below while it is
    // off. Leaving out the first call could lose the undo of an earlier edit, leaving out the
    // second could make the selection undoable.
    context->processPendingChanges();
    {
        UndoRegistrationDisabler disabled(context->undoManager());
        // In states 0 and 1 the flags on the tasks were not in use and may be left over, so they
        // are cleared before state 2 makes them count.
        if (state != 2) {
            HVCDTask::deselectAllTasks_inContext(context);
            setSelectionState(2);
        }
        task->selectAllDescendantLeafTasks();
        // In state 2 the flags were not cleared, so the task's own one is taken off here: its
        // leaves now stand for it.
        if (state == 2)
            task->setTaskIsSelected(false);
        showDescendants(task);
        context->processPendingChanges();
    }
    m_app.saveContext(context);
    reloadAfterSelectionChange();
}

void HVDataSelectionTableCommands::deselectAllDescendantTasks()
{
    HVCDTask* task = selectedTask();
    const qint64 state = selectionState();
    // Only states 2 and 3 can have several tasks selected; in the others there is nothing to take
    // away.
    if (!task || (state != 2 && state != 3))
        return;
    HVManagedObjectContext* context = state == 3 ? m_app.managedObjectContext() : task->context();
    if (!context)
        return;
    context->processPendingChanges();
    {
        UndoRegistrationDisabler disabled(context->undoManager());
        // State 3 does not rest on flags, so they are written first for the visible tasks without
        // a visible child, and then removed from this task's branch. With leaves A, B and C shown
        // and B and C under the task, A alone stays selected.
        if (state == 3)
            HVCDTask::selectAllVisibleInDataSelectionTasksThatDontHaveAVisibleChild_inContext(context);
        task->deselectAllDescendantTasks();
        // Switching to state 2 comes after the flags are right, as from then on they decide the
        // selection.
        if (state == 3)
            setSelectionState(2);
        context->processPendingChanges();
    }
    m_app.saveContext(context);
    reloadAfterSelectionChange();
}

// ---- Archiving ---------------------------------------------------------------------------------

void HVDataSelectionTableCommands::toggleArchiveTask()
{
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    // The task's own archived flag picks the direction, so the same command serves the Archive and
    // the Unarchive title.
    if (task->isArchived())
        task->unArchive();
    else
        task->archive();
}

void HVDataSelectionTableCommands::archiveSubtasks()
{
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    task->archiveSubtasks();
    // The save goes before the fetch, so that the fetched list is built from the stored archive
    // states.
    if (task->context())
        m_app.saveContext(task->context());
    if (HVTasksArrayController* controller = arrayController())
        controller->fetch();
}

void HVDataSelectionTableCommands::unarchiveSubtasks()
{
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    task->unArchiveSubtasks();
    if (task->context())
        m_app.saveContext(task->context());
    // Subtasks may enter or leave the list with their new archive state, so it is fetched again.
    if (HVTasksArrayController* controller = arrayController())
        controller->fetch();
}

// ---- Duplicating -------------------------------------------------------------------------------

void HVDataSelectionTableCommands::newTaskWithDuplicateSubtasks()
{
    // The command can arrive while the menu is still up; it is closed before the rows scroll and
    // an edit begins.
    if (m_table && m_table->taskMenu() && m_table->taskMenu()->isVisible())
        m_table->taskMenu()->close();
    HVCDTask* task = selectedTask();
    if (!task)
        return;
    endNameEdit();
    // The copy of a top-level task is expected at row 0, so the table scrolls there; the copy of a
    // subtask appears elsewhere and the scroll position is kept.
    if (!task->parentTask() && m_table)
        m_table->scrollToPoint(QPoint(0, -HVDataSelectionTableView::kRowHeight));
    // The task can be deleted during the delay. The weak handle notices that, and the continuation
    // is skipped.
    WeakObjectHandle<HVCDTask> source(task);
    Scheduler::shared().scheduleAfter(this, kContinueDuplicateKey, kAddTaskDelay, [this, source] {
        if (HVCDTask* t = source.get())
            continueDuplicateTask(t);
    });
}

void HVDataSelectionTableCommands::continueDuplicateTask(HVCDTask* task)
{
    HVManagedObjectContext* context = task ? task->context() : nullptr;
    if (!context)
        return;
    // Marks a manual addition as continueAddTask does, but for top-level copies only.
    if (!task->parentTask() && m_table)
        m_table->setJustAddedTaskManually(true);
    HVCDTask* copy = nullptr;
    {
        HVNamedUndoGroup group(context, TaskListNames::kDuplicateTasksActionName);
        copy = TaskListRules::duplicateTaskWithSubtasks(task, duplicateOptions, context);
        // The save happens before the group closes, so changes registered during it belong to the
        // same undo step as the copy.
        m_app.saveContext(context);
    }
    if (!copy)
        return;
    // Read once and kept: after state 0 is raised to 1, the test below still sees the old value
    // and therefore accepts both 0 and 1.
    const qint64 state = selectionState();
    if (state == 0)
        setSelectionState(1);
    // In these states a single task is selected, and the copy takes that place. In states 2 and 3
    // the selection is left as it is.
    if (state == 0 || state == 1)
        HVUserDefaults2::setSelectedTaskInDataSelection(copy->uuid());
    // The copy of a subtask can be at any row and has to be looked up; if it is not in the list,
    // no edit starts. A top-level copy is edited at row 0.
    if (copy->parentTask()) {
        const int row = rowOfNewTask(copy);
        if (row >= 0)
            makeTaskAtRowEditing(row, kEditDuplicateDelay);
    } else {
        makeTaskAtRowEditing(0, kEditDuplicateDelay);
    }
}
