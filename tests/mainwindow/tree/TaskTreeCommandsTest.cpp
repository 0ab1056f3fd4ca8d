// The task tree's commands in the opened main window: adding a task or a subtask and its
// name edit, the refusals, the delete sheet by show-tasks mode, keeping the descendants,
// selecting and deselecting a task's descendants by selection state, and duplicating.
#include "MainWindowTestSupport.h"

#include "mainwindow/tree/commands/HVDataSelectionCommands.h"
#include "mainwindow/tree/commands/HVDataSelectionTableCommands.h"

#include "controls/buttons/HVSegmentedControl.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "model/timings/HVCDTiming.h"

namespace {

namespace C = HVDataSelectionCommandNames;

// Drives the task tree through its command names and checks what each command leaves in the store,
// the listed rows, the user defaults and the undo manager. A test builds its tasks, opens the
// window, selects a row by task and sends a command for that row. Some commands finish later, so
// the clock is moved by hand before their results are read. The test window's alerts and feedback
// are recorded, which lets refusals and delete sheets be counted. The accessors go through the
// window pointer, so open() has to succeed before they are used.
class TaskTreeCommandsTest : public MainWindowFixture
{
protected:
    // Waits for the window to be exposed and then runs a turn, so the tree is up before rows are
    // selected. The null check only records a failure here; the caller's ASSERT_TRUE(open()) is
    // what stops the test.
    HVMainWindowController* open()
    {
        window = openMainWindow();
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        }
        turn();
        return window;
    }
    HVDataSelectionTableView* table() const { return window->dataSelectionTableView(); }
    HVDataSelectionTableCommands* commands() const { return window->dataSelectionCommands(); }
    QList<HVCDTask*> arranged() const { return window->tasksArrayController()->arrangedObjects(); }
    int rowOf(HVCDTask* task) const { return int(arranged().indexOf(task)); }
    // Needs the task to be listed in the current mode, with its ancestors expanded; otherwise
    // rowOf() gives -1. The assertion then leaves only this helper, and the test carries on with
    // the selection it had before.
    void select(HVCDTask* task)
    {
        ASSERT_GE(rowOf(task), 0) << task->taskName().toStdString() << " is not listed";
        table()->selectRowIndexes({rowOf(task)}, false);
    }
    // A negative row stands for the table's selected row, so a test normally calls select() first.
    // The result only tells what performCommand() returned: a refused subtask still gives true, so
    // refusals are read from the feedback count.
    bool send(const QString& command, int row = -1)
    {
        return table()->commands()->performCommand(command, row < 0 ? table()->selectedRow() : row);
    }
    // Runs the commands' delayed steps up to `seconds` from now.
    void wait(double seconds)
    {
        // The clock moves first, so that steps falling due within the interval are already due
        // when the turn runs.
        clock().advance(seconds);
        turn();
    }
    qsizetype taskCount() { return HVCDTask::numberOfTasks_inContext(context()); }
    // The turn lets the open window take up the new mode before a test looks up rows in it.
    void setMode(HVShowTasks mode)
    {
        HVUserDefaults2::setShowTasks(mode);
        turn();
    }
    // Marks the task as visible in the tree so that it can have a row below its parent. Nothing is
    // saved here; that is left to the caller.
    HVCDTask* makeShown(const QString& name, HVCDTask* parent)
    {
        HVCDTask* task = makeTask(name, parent);
        task->setIsVisibleInDataSelection(true);
        return task;
    }

    // Runs the retried name edit (every 0.1 s, 12 attempts) until `row`'s name is edited.
    bool nameIsEdited(int row)
    {
        // The name is checked before each wait, so the 14 passes look at 0, 0.1 and so on up to
        // 1.3 s, just past the 1.2 s that 12 attempts take. The field is fetched again on each
        // pass because the row may have none yet.
        for (int attempt = 0; attempt < 14; ++attempt) {
            HVTaskTextField* field = table()->nameFieldOfRow(row);
            if (field && field->isEditing())
                return true;
            wait(0.1);
        }
        return false;
    }

    HVMainWindowController* window = nullptr;
};

TEST_F(TaskTreeCommandsTest, AddTaskInStateZeroMakesItTheSelectedTaskAndEditsItsName)
{
    makeTree();
    HVUserDefaults2::setSelectionState(HVSelectionState::NoTask);
    ASSERT_TRUE(open());
    ASSERT_TRUE(send(C::addTask));
    // The selection state and the segmented control change at once, while the new task comes only
    // after the delay. Checking both before the clock moves pins down that order.
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::OneTask);
    EXPECT_EQ(window->selectionModeControl()->selectedSegment(), 1);
    EXPECT_EQ(arranged().first()->taskName(), QStringLiteral("Beta")) << "nothing before 0.2 s";
    wait(HVDataSelectionTableCommands::kAddTaskDelay);
    ASSERT_EQ(arranged().first()->taskName(), QStringLiteral("Untitled Task"));
    // The new task must be recorded by its uuid as the selected one, not merely be the first row.
    EXPECT_EQ(HVUserDefaults2::selectedTaskInDataSelection(), arranged().first()->uuid());
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Add Task"));
    EXPECT_TRUE(nameIsEdited(0));
    EXPECT_EQ(table()->selectedRow(), 0);
}

TEST_F(TaskTreeCommandsTest, SubtaskRefusals)
{
    // Alpha > Alpha 1 > Alpha 1 a (shown), Timed (with time), Running (a running timer), and
    // the archived Old.
    makeTree();
    // Alpha 1 has to be visible as well, or neither it nor its child would have a row to select.
    alpha1->setIsVisibleInDataSelection(true);
    HVCDTask* grandchild = makeShown(QStringLiteral("Alpha 1 a"), alpha1);
    HVCDTask* timed = makeTask(QStringLiteral("Timed"));
    makeTiming(timed, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
    HVCDTask* running = makeTask(QStringLiteral("Running"));
    ASSERT_NE(HVCDTiming::createRunningTimingNowForTask(running, 0, context()), nullptr);
    save();
    ASSERT_TRUE(open());

    struct Case
    {
        const char* name;
        HVCDTask* parent;
        // The mode in which the parent is listed. The archived task is tried under both modes that
        // show it, All and Archived.
        HVShowTasks mode;
    } const cases[] = {
        {"a third-tier task", grandchild, HVShowTasks::Current},
        {"a task with recorded time", timed, HVShowTasks::Current},
        {"a task with a running timer", running, HVShowTasks::Current},
        {"an archived task", old, HVShowTasks::All},
        {"in the archived view", old, HVShowTasks::Archived},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is set before the row is selected, since the archived task has no row while
        // only current tasks are shown.
        setMode(c.mode);
        select(c.parent);
        const qsizetype before = taskCount();
        const int refusals = feedback.refusalCount();
        EXPECT_TRUE(send(C::addChildTaskToTaskAtRow));
        // Waits well past the 0.2 s delay used for adding a task, so a task created late would
        // still show up in the count below.
        wait(0.5);
        EXPECT_EQ(feedback.refusalCount(), refusals + 1);
        EXPECT_EQ(taskCount(), before);
    }

    // Allowed: a top-level leaf without time gets a shown subtask right below it, edited.
    setMode(HVShowTasks::Current);
    select(beta);
    EXPECT_TRUE(send(C::addChildTaskToTaskAtRow));
    // A turn is enough here: unlike a new top-level task, the subtask is there without moving the
    // clock.
    turn();
    // Beta's row is looked up after the subtask was added, so the index holds for the list as it
    // now stands.
    const int row = rowOf(beta) + 1;
    ASSERT_EQ(arranged().at(row)->taskName(), QStringLiteral("Untitled Subtask"));
    EXPECT_EQ(arranged().at(row)->parentTask(), beta);
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Add Subtask"));
    EXPECT_TRUE(nameIsEdited(row));
}

// Calls the text function directly, without a window. Mode 2 shows current tasks and so warns of
// archived ones, mode 1 does the reverse, and mode 3 hides nothing. An empty text means there is
// nothing to ask.
TEST_F(TaskTreeCommandsTest, DeleteSheetTextsByMode)
{
    // Parent > Leaf A, Leaf B, Leaf C; Single > Only.
    HVCDTask* parent = makeTask(QStringLiteral("Parent"));
    HVCDTask* a = makeTask(QStringLiteral("Leaf A"), parent);
    HVCDTask* b = makeTask(QStringLiteral("Leaf B"), parent);
    HVCDTask* c = makeTask(QStringLiteral("Leaf C"), parent);
    HVCDTask* single = makeTask(QStringLiteral("Single"));
    HVCDTask* only = makeTask(QStringLiteral("Only"), single);
    save();
    using Cmd = HVDataSelectionTableCommands;
    // A single hidden task is spelt "one" with singular wording, while larger counts are written
    // in digits.
    const QString oneArchived = QStringLiteral("Deleting this task will also delete one archived subtask. To display "
                                               "this task select 'Show archived tasks' from the view menu.");
    const QString oneCurrent = QStringLiteral("Deleting this task will also delete one current task. To display this "
                                              "task select 'Show current tasks' from the view menu.");

    EXPECT_EQ(Cmd::deleteSheetText(parent, 2), QString()) << "nothing archived";
    EXPECT_EQ(Cmd::deleteSheetText(parent, 3), QString()) << "everything shown";
    // With Leaf A archived, mode 2 hides one subtask and mode 1 hides two, B and C. Archiving B
    // turns this into two and one; archiving C leaves no current leaf for mode 1 to report.
    a->archive();
    save();
    EXPECT_EQ(Cmd::deleteSheetText(parent, 2), oneArchived);
    EXPECT_EQ(Cmd::deleteSheetText(parent, 1),
              QStringLiteral("Deleting this task will also delete 2 current tasks. To display these tasks select "
                             "'Show current tasks' from the view menu."));
    b->archive();
    save();
    EXPECT_EQ(Cmd::deleteSheetText(parent, 2),
              QStringLiteral("Deleting this task will also delete 2 archived subtasks. To display these tasks select "
                             "'Show archived tasks' from the view menu."));
    EXPECT_EQ(Cmd::deleteSheetText(parent, 1), oneCurrent);
    c->archive();
    save();
    EXPECT_EQ(Cmd::deleteSheetText(parent, 1), QString()) << "all leaves archived: nothing hidden goes";
    EXPECT_EQ(Cmd::deleteSheetText(only, 2), QString()) << "a leaf has no subtasks";
    EXPECT_EQ(Cmd::deleteSheetText(single, 1), oneCurrent);
}

TEST_F(TaskTreeCommandsTest, DeleteAsksThroughASheetWhenHiddenSubtasksWouldGo)
{
    // Alpha > Alpha 1 (current), Alpha 2 (archived); Beta.
    makeTree();
    HVCDTask* alpha2 = makeTask(QStringLiteral("Alpha 2"), alpha);
    save();
    alpha2->archive();
    save();
    ASSERT_TRUE(open());

    select(alpha);
    // Answers are button indexes into Delete, Cancel and are queued before the command, because
    // the sheet takes its answer while the command runs.
    alerts.pushAnswer(1);  // Cancel
    EXPECT_TRUE(send(C::deleteTaskAndDescendants));
    ASSERT_EQ(alerts.requests().size(), 1);
    EXPECT_EQ(alerts.lastRequest().title, QStringLiteral("Horavant"));
    EXPECT_EQ(alerts.lastRequest().message,
              QStringLiteral("Deleting this task will also delete one archived subtask. To display this task select "
                             "'Show archived tasks' from the view menu."));
    EXPECT_EQ(alerts.lastRequest().buttons, (QStringList{"Delete", "Cancel"}));
    EXPECT_FALSE(alpha->isDeleted());

    alerts.pushAnswer(0);  // Delete
    EXPECT_TRUE(send(C::deleteTaskAndDescendants));
    turn();
    // Five tasks existed and Alpha goes with both its subtasks, leaving two. The count takes in
    // the archived Old, which the list checked next does not show.
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(context()), 2) << "Beta and Old are left";
    EXPECT_EQ(names(arranged()), (QStringList{"Beta"}));

    // Nothing selected: the refusal sound.
    table()->deselectAll();
    const int refusals = feedback.refusalCount();
    send(C::deleteTaskAndDescendants);
    EXPECT_EQ(feedback.refusalCount(), refusals + 1);
}

TEST_F(TaskTreeCommandsTest, ArchivedViewDeletesATaskWhoseLeavesAreAllArchivedAtOnce)
{
    makeTree();
    // The outcome relies on Alpha 1 being archived along with Alpha: a leaf still current would be
    // hidden in this view and bring up the sheet.
    alpha->archive();
    save();
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    ASSERT_TRUE(open());
    select(alpha);
    send(C::deleteTaskAndDescendants);
    turn();
    EXPECT_TRUE(alerts.requests().isEmpty());
    EXPECT_EQ(names(arranged()), (QStringList{"Old"}));
}

// Deletes from the middle of the chain and then from its top. The grandchild first moves from
// Alpha 1 to Alpha, then becomes a top-level task with no parent. No descendant is lost, so no
// sheet may appear.
TEST_F(TaskTreeCommandsTest, DeleteKeepingDescendantsMovesThemUp)
{
    makeTree();
    alpha1->setIsVisibleInDataSelection(true);
    HVCDTask* grand = makeShown(QStringLiteral("Alpha 1 a"), alpha1);
    save();
    ASSERT_TRUE(open());
    select(alpha1);
    send(C::deleteTaskAndKeepDescendants);
    turn();
    EXPECT_EQ(grand->parentTask(), alpha);
    select(alpha);
    send(C::deleteTaskAndKeepDescendants);
    turn();
    EXPECT_EQ(grand->parentTask(), nullptr);
    EXPECT_TRUE(alerts.requests().isEmpty());
}

TEST_F(TaskTreeCommandsTest, SelectAndDeselectDescendantsByState)
{
    // Alpha > Alpha 1 > (A1a, A1b), Alpha 2; Beta. Flags: Beta and Alpha selected.
    makeTree();
    HVCDTask* alpha2 = makeTask(QStringLiteral("Alpha 2"), alpha);
    HVCDTask* a1a = makeTask(QStringLiteral("A1a"), alpha1);
    HVCDTask* a1b = makeTask(QStringLiteral("A1b"), alpha1);
    save();
    // The tasks are walked in a fixed order, so the expected lists follow this order whatever the
    // tree's own sorting is.
    auto flagged = [&] {
        QStringList result;
        for (HVCDTask* t : {alpha, alpha1, alpha2, a1a, a1b, beta})
            if (t->taskIsSelected())
                result << t->taskName();
        return result;
    };
    // Gives each case the same two flags and saves them, so that a later hasChanges() speaks only
    // of the command. Visibility in the tree is not reset and carries over from case to case.
    auto reset = [&](HVSelectionState state) {
        HVCDTask::deselectAllTasks_inContext(context());
        alpha->setTaskIsSelected(true);
        beta->setTaskIsSelected(true);
        save();
        HVUserDefaults2::setSelectionState(state);
        turn();
    };
    ASSERT_TRUE(open());

    struct Case
    {
        const char* name;
        const QString& command;
        HVSelectionState state;
        // Selecting flags the leaves below Alpha: Alpha 1 has children and is left out, and Alpha
        // loses its own flag. Beta keeps its flag only when the state was already "some tasks";
        // from "no task" or "one task" the old flags are dropped.
        QStringList flags;
        HVSelectionState stateAfter;
    } const cases[] = {
        {"select, no task", C::selectAllDescendantTasks, HVSelectionState::NoTask, {"Alpha 2", "A1a", "A1b"},
         HVSelectionState::SomeTasks},
        {"select, one task", C::selectAllDescendantTasks, HVSelectionState::OneTask, {"Alpha 2", "A1a", "A1b"},
         HVSelectionState::SomeTasks},
        {"select, some tasks", C::selectAllDescendantTasks, HVSelectionState::SomeTasks,
         {"Alpha 2", "A1a", "A1b", "Beta"}, HVSelectionState::SomeTasks},
        {"select, all tasks: nothing", C::selectAllDescendantTasks, HVSelectionState::AllTasks, {"Alpha", "Beta"},
         HVSelectionState::AllTasks},
        {"deselect, some tasks", C::deselectAllDescendantTasks, HVSelectionState::SomeTasks, {"Alpha", "Beta"},
         HVSelectionState::SomeTasks},
        {"deselect, one task: nothing", C::deselectAllDescendantTasks, HVSelectionState::OneTask, {"Alpha", "Beta"},
         HVSelectionState::OneTask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset(c.state);
        select(alpha);
        send(c.command);
        turn();
        EXPECT_EQ(flagged(), c.flags);
        EXPECT_EQ(HVUserDefaults2::selectionState(), c.stateAfter);
        EXPECT_FALSE(context()->hasChanges());
    }
    // Selecting made the children and grandchildren visible in the tree.
    EXPECT_TRUE(a1a->isVisibleInDataSelection());
    EXPECT_TRUE(alpha2->isVisibleInDataSelection());

    // Deselect in "all tasks": the visible tasks without a visible child, less Alpha's.
    reset(HVSelectionState::AllTasks);
    // Alpha 1 has a row because the earlier cases made it visible. The visible tasks without a
    // visible child are A1a, A1b, Alpha 2 and Beta; taking away the two below the selected Alpha 1
    // leaves Alpha 2 and Beta.
    select(alpha1);
    send(C::deselectAllDescendantTasks);
    turn();
    EXPECT_EQ(flagged(), (QStringList{"Alpha 2", "Beta"}));
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::SomeTasks);
    EXPECT_EQ(window->selectionModeControl()->selectedSegment(), 2);
}

TEST_F(TaskTreeCommandsTest, DuplicateMakesTheNewTaskTheSelectedOneAndEditsIt)
{
    // Alpha (rounding 105) > Alpha 1, Alpha 2 (rounding 210) > Alpha 2 a.
    makeTree();
    // The two sources get different roundings, so a copy's value tells which task it was taken
    // from.
    alpha->setRounding(105);
    HVCDTask* alpha2 = makeTask(QStringLiteral("Alpha 2"), alpha);
    alpha2->setRounding(210);
    makeTask(QStringLiteral("Alpha 2 a"), alpha2);
    save();
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    ASSERT_TRUE(open());
    select(alpha);
    send(C::newTaskWithDuplicateSubtasks);
    wait(HVDataSelectionTableCommands::kAddTaskDelay);
    HVCDTask* copy = arranged().first();
    ASSERT_EQ(copy->taskName(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(copy->rounding(), 105);
    // Passing through a set discards the order childTasks() returned, so the comparison rests on
    // the stored view positions alone.
    auto inOrder = [this](const QList<HVCDTask*>& tasks) {
        return names(HVCDTask::sortSetOfTasksByViewPosition(QSet<HVCDTask*>(tasks.begin(), tasks.end()), context())
                         .value_or(QList<HVCDTask*>()));
    };
    const QList<HVCDTask*> copies = copy->childTasks();
    EXPECT_EQ(inOrder(copies), inOrder(alpha->childTasks())) << "the source's order";
    for (HVCDTask* child : copies)
        EXPECT_FALSE(child->isVisibleInDataSelection()) << "copies come collapsed";
    EXPECT_EQ(HVUserDefaults2::selectedTaskInDataSelection(), copy->uuid());
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Duplicate Tasks"));
    EXPECT_TRUE(nameIsEdited(0));

    // A subtask's duplicate is listed right after the parent, as the source's sibling.
    table()->setFocus();
    turn();
    // Alpha 2 needs a row before it can be selected, so Alpha and its children are made visible
    // and saved first.
    alpha->setIsVisibleInDataSelection(true);
    for (HVCDTask* child : alpha->childTasks())
        child->setIsVisibleInDataSelection(true);
    save();
    turn();
    select(alpha2);
    send(C::newTaskWithDuplicateSubtasks);
    wait(HVDataSelectionTableCommands::kAddTaskDelay);
    HVCDTask* sibling = arranged().at(rowOf(alpha) + 1);
    EXPECT_EQ(sibling->taskName(), QStringLiteral("Untitled Task"));
    EXPECT_EQ(sibling->parentTask(), alpha);
    // 210 comes from Alpha 2, the duplicated task; the parent's own value would be 105.
    EXPECT_EQ(sibling->rounding(), 210);
}

} // namespace
