// The task tree's controller on its own widgets: the show-tasks mode and its hints, the
// first load, rebuilds, the panel's special reload with its retry, centring, rounding
// changes, the selection mode and the popovers that follow their rows.
#include "MainWindowTestSupport.h"

#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/HVShowTasksToggles.h"

#include "app/store/AppNotifications.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "controls/views/HVAddTaskView.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "model/store/HVUndoManager.h"
#include "model/records/HVUserDefaults2.h"

#include <QSignalSpy>

namespace {

// Wires the tree's table, array controller, row delegate, row model and controller together by
// hand, then drives them through stored defaults, notifications and a manual clock. A test first
// creates its tasks and sets the defaults, then calls build() and awake(), because the controller
// reads both while it wakes and loads. Time moves when a test advances the clock, so delays such
// as the first load, the retry and the late scroll can be checked on both sides of their limit.
// Checks read the fetch predicate, the listed tasks, the table's scroll position and the stored
// defaults.
class TreeControllerTest : public MainWindowFixture
{
protected:
    // The tree's parts in a 400 × 300 column; `connect` false leaves the selection-mode
    // control and the row model unconnected (the window still loading).
    void build(bool connectAll = true)
    {
        arrays = std::make_unique<HVTasksArrayController>(context());
        arrays->setOwner(QStringLiteral("tree"));
        rowDelegate = std::make_unique<HVDataSelectionTableViewDelegate>(*delegate);
        container = std::make_unique<QWidget>();
        container->resize(400, 300);
        table = new HVDataSelectionTableView(container.get());
        table->setGeometry(0, 0, 400, 300);
        // The row delegate gets its table, array controller and row model before the table gets
        // the delegate, so the table never holds a delegate that is still half wired.
        rowDelegate->setTableView(table);
        rowDelegate->setArrayController(arrays.get());
        rowDelegate->setTableRowModel(&rows);
        table->setDataSelectionDelegate(rowDelegate.get());
        selector = new HVSegmentedControl(4, container.get());
        controller = std::make_unique<HVDataSelectionTableViewController>(*delegate);
        controller->setTableView(table);
        controller->setArrayController(arrays.get());
        // The row delegate has the row model in either case; what build(false) holds back is the
        // controller's own link to the selector and the row model.
        if (connectAll)
            connectRest();
        container->show();
    }
    // Called by build(), or later by a test that used build(false) to play a window whose parts
    // arrive late.
    void connectRest()
    {
        controller->setAllSelector(selector);
        controller->setTableRowModel(&rows);
    }
    void awake()
    {
        // The order matters: awakeFromNib() schedules the first load, the clock then reaches it,
        // and finishing the fade puts the tree at its final opacity.
        controller->awakeFromNib();
        clock().advance(HVDataSelectionTableViewController::kFirstLoadDelay);
        controller->finishAnimations();
    }
    // Gives the format text alone, so a comparison with it says nothing about any arguments bound
    // to the predicate.
    QString predicate() const { return arrays->fetchPredicate().format; }

    HVDataSelectionTableRowModel rows;
    // Members are destroyed in reverse order of declaration, so the controller goes first, then
    // the container with its child widgets, then the row delegate and the array controller that
    // these point to.
    std::unique_ptr<HVTasksArrayController> arrays;
    std::unique_ptr<HVDataSelectionTableViewDelegate> rowDelegate;
    std::unique_ptr<QWidget> container;
    std::unique_ptr<HVDataSelectionTableViewController> controller;
    // The table and the selector are children of the container, which deletes them; these pointers
    // own nothing.
    HVDataSelectionTableView* table = nullptr;
    HVSegmentedControl* selector = nullptr;
};

TEST_F(TreeControllerTest, ModeNoneShowsTheSelectTasksHintAndTheTreeFadesIn)
{
    makeTree();
    HVUserDefaults2::setShowTasks(HVShowTasks::None);
    build();
    controller->awakeFromNib();
    // The predicate and the hint are already in place before the clock moves; the delay concerns
    // the load and the fade.
    EXPECT_EQ(predicate(), HVTaskPredicates::none().format);
    EXPECT_TRUE(arrays->arrangedObjects().isEmpty());
    EXPECT_TRUE(controller->selectTasksViewShown());
    EXPECT_FALSE(controller->addTaskViewShown());
    EXPECT_EQ(controller->selectTasksView()->geometry(), HVShowTasksToggles::selectTasksHintFrame({400, 300}));
    EXPECT_EQ(controller->selectTasksView()->layoutKind(), HVAddTaskView::Layout::SelectTasks);
    // Transparent until the first load, 0.3 s later, fades it in.
    EXPECT_EQ(controller->treeAlpha(), 0);
    clock().advance(0.29);
    EXPECT_EQ(controller->treeAlpha(), 0);
    clock().advance(0.01);
    // The load at 0.3 s starts a fade, so the animation has to be finished before the opacity can
    // be compared with 1.
    controller->finishAnimations();
    EXPECT_EQ(controller->treeAlpha(), 1);
}

TEST_F(TreeControllerTest, AddTaskHintInModeTwoUntilATaskIsListed)
{
    old = makeTask(QStringLiteral("Old"));
    save();
    // With its one task archived, the Current mode lists nothing although the store is not empty,
    // which is the state that brings up the add-task hint.
    old->archive();
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    build();
    controller->awakeFromNib();
    EXPECT_FALSE(controller->addTaskViewShown()) << "not before the tree loads";
    clock().advance(0.3);
    ASSERT_TRUE(controller->addTaskViewShown());
    // The hint is as wide as the 400-point column but starts at x = 303, so its left 97 points lie
    // inside the column and the rest runs past the right edge.
    EXPECT_EQ(controller->addTaskView()->geometry(), QRect(400 - 97, 0, 400, 300));
    EXPECT_EQ(controller->addTaskView()->layoutKind(), HVAddTaskView::Layout::Right);

    makeTask(QStringLiteral("New"));
    save();
    // The new task reaches the list on the next turn after the save, and the hint goes away with
    // it.
    turn();
    EXPECT_EQ(arrays->arrangedObjects().size(), 1);
    EXPECT_FALSE(controller->addTaskViewShown());
}

// The two toggles act as independent switches for current and archived tasks, and the mode is
// their combination: both on is All, both off is None. The steps run Current, All, Current, None,
// Current, None, Archived, so each of the four modes is reached.
TEST_F(TreeControllerTest, TogglesFlipTheModeAndItsHints)
{
    makeTree();
    build();
    awake();
    EXPECT_EQ(predicate(), QStringLiteral("isVisibleInDataSelection == 1 AND isArchived == 0"));
    controller->toggleArchivedTasks();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::All);
    EXPECT_EQ(predicate(), QStringLiteral("isVisibleInDataSelection == 1"));
    controller->toggleArchivedTasks();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::Current);
    controller->toggleCurrentTasks();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::None);
    EXPECT_TRUE(controller->selectTasksViewShown());
    EXPECT_EQ(table->numberOfRows(), 0);
    controller->toggleCurrentTasks();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::Current);
    EXPECT_TRUE(controller->selectTasksViewShown()) << "hidden a moment later";
    // The hint outlasts the mode change by up to 0.1 s, so its removal is checked after the clock
    // has moved.
    clock().advance(0.1);
    EXPECT_FALSE(controller->selectTasksViewShown());
    EXPECT_EQ(table->numberOfRows(), 3);
    controller->toggleCurrentTasks();
    controller->toggleArchivedTasks();
    EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::Archived);
    // This predicate has no visibility condition, unlike those of Current and All, so an archived
    // task is listed whatever its isVisibleInDataSelection says.
    EXPECT_EQ(predicate(), QStringLiteral("isArchived == 1"));
    EXPECT_EQ(names(arrays->arrangedObjects()), QStringList{"Old"});
}

TEST_F(TreeControllerTest, WritingTheSameModeAgainChangesNothing)
{
    makeTree();
    build();
    awake();
    const qint64 previous = controller->previousShowTasks();
    // The predicate for no tasks serves as a marker: if the handler acted on the unchanged mode,
    // it would put the Current predicate back and the last check would fail.
    arrays->setFetchPredicate(HVTaskPredicates::none());
    HVUserDefaults2::setShowTasks(HVShowTasks::Current);
    controller->handleShowTasksChanged();
    EXPECT_EQ(controller->previousShowTasks(), previous);
    EXPECT_EQ(predicate(), HVTaskPredicates::none().format);
}

TEST_F(TreeControllerTest, ShowingAllRepairsSelectionFlagsWithoutAnUndoAction)
{
    makeTree();
    alpha->setTaskIsSelected(true);
    alpha1->setTaskIsSelected(true);
    save();
    turn();
    // Setting up the flags may itself leave undo actions, so the stack is emptied here; whatever
    // canUndo() reports at the end then comes from the repair.
    delegate->undoManager()->removeAllActions();
    build();
    awake();
    // Writing the default is enough to start the repair: the flags are checked straight after it,
    // with no call to the controller and no turn between.
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    EXPECT_TRUE(alpha->taskIsSelected());
    EXPECT_FALSE(alpha1->taskIsSelected()) << "a selected task clears its descendants' flags";
    turn();
    EXPECT_FALSE(delegate->undoManager()->canUndo());
}

TEST_F(TreeControllerTest, SpecialReloadRetriesEverySecondUntilTheOutletsExist)
{
    QList<HVCDTask*> many;
    for (int i = 0; i < 40; ++i)
        many << makeTask(QStringLiteral("Task %1").arg(i));
    save();
    // Task 39, made last, is in row 0 and task i in row 39 - i, which puts task 19 in row 20.
    HVCDTask* wanted = many.at(19); // new tasks go on top: row 20
    HVUserDefaults2::setSelectionState(HVSelectionState::OneTask);
    HVUserDefaults2::setSelectedTaskInDataSelection(wanted->uuid());
    // Without the selector and the row model the special reload cannot finish, so each attempt has
    // to schedule another.
    build(false);
    awake();

    NotificationCenter::defaultCenter().post(MainWindowNotifications::ReloadDataSelectionSpecial);
    for (int i = 0; i < 3; ++i) {
        clock().advance(1.0);
        EXPECT_EQ(selector->selectedSegment(), -1) << "attempt " << i;
    }
    connectRest();
    // The third attempt ran just before the outlets were connected, so the next one is due a full
    // second later: nothing at 0.99 s, done at 1.00 s.
    clock().advance(0.99);
    EXPECT_EQ(selector->selectedSegment(), -1);
    clock().advance(0.01);
    EXPECT_EQ(selector->selectedSegment(), 1);
    // The control is set at once, while the scroll to the selected row waits another 0.3 s.
    EXPECT_EQ(table->visibleRect().y(), 0);
    clock().advance(0.3);
    // Row 20 is centred: its top less half the visible height.
    EXPECT_EQ(table->visibleRect().y(), 20 * 26 - table->viewport()->height() / 2);
    // Five seconds cover several retry intervals, so a retry still rescheduling itself would show
    // up as pending work.
    clock().advance(5);
    EXPECT_EQ(scheduler().pendingCount(), 0) << "no retry left behind";
}

TEST_F(TreeControllerTest, CentringLeavesARowThatIsVisibleEnough)
{
    for (int i = 0; i < 40; ++i)
        makeTask(QStringLiteral("Task %1").arg(i));
    save();
    build();
    awake();
    const int h = table->viewport()->height();
    // Rows are 26 points high, so row 20 starts at 520; with a viewport of 300 points, for
    // example, centring would scroll to 520 - 150 = 370.
    const int top = 20 * 26;
    // The task is taken from the list by its row, so this test does not depend on the order in
    // which new tasks are sorted.
    HVUserDefaults2::setSelectedTaskInDataSelection(arrays->arrangedObjects().at(20)->uuid());
    // Its top 25 points above the visible bottom: visible enough, nothing moves.
    table->scrollToPoint(QPoint(0, top + 25 - h));
    controller->scrollRowOfSelectedTaskInDataSelectionToCenter();
    EXPECT_EQ(table->visibleRect().y(), top + 25 - h);
    // 10 points above the bottom: centred.
    table->scrollToPoint(QPoint(0, top + 10 - h));
    controller->scrollRowOfSelectedTaskInDataSelectionToCenter();
    EXPECT_EQ(table->visibleRect().y(), top - h / 2);
    // Above the visible top: centred too.
    table->scrollToPoint(QPoint(0, top + 1));
    controller->scrollRowOfSelectedTaskInDataSelectionToCenter();
    EXPECT_EQ(table->visibleRect().y(), top - h / 2);
    // A task that does not exist is not scrolled to.
    table->scrollToPoint(QPoint(0, 0));
    // An id that matches no task has no row, and the scroll position has to stay at 0.
    HVUserDefaults2::setSelectedTaskInDataSelection(QStringLiteral("no such task"));
    controller->scrollRowOfSelectedTaskInDataSelectionToCenter();
    EXPECT_EQ(table->visibleRect().y(), 0);
}

TEST_F(TreeControllerTest, RoundingChangesReloadUnlessTheColumnIsHidden)
{
    makeTree();
    build();
    awake();
    // The spy is created after awake(), so the reloads of the first load are not in its count.
    QSignalSpy reloads(table, &RowTableView::contentChanged);
    defaults().setBool(true, HVDataSelectionSettingsView::kHideRoundingKey);
    NotificationCenter::defaultCenter().post(AppNotifications::HVRoundingModified);
    EXPECT_EQ(reloads.count(), 0);
    defaults().setBool(false, HVDataSelectionSettingsView::kHideRoundingKey);
    NotificationCenter::defaultCenter().post(AppNotifications::HVRoundingModified);
    // Exactly one reload: the notification causes it, and writing the setting just before adds
    // none of its own.
    EXPECT_EQ(reloads.count(), 1);
}

TEST_F(TreeControllerTest, SelectionModeFromTheControlOnTheNextTurn)
{
    makeTree();
    build();
    awake();
    selector->setSelectedSegment(2, false);
    controller->allSelection(selector);
    // The action has not taken effect yet: the old mode stays until the scheduler runs its due
    // work, after which segment 2 gives SomeTasks.
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::AllTasks);
    scheduler().runDue();
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::SomeTasks);
    // In contrast to the control's action, this command changes both the stored mode and the
    // control at once, without a turn.
    controller->selectAllTasks();
    EXPECT_EQ(selector->selectedSegment(), 3);
    EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::AllTasks);
    // The row model follows: every row carries the selected mark under "all tasks".
    EXPECT_EQ(rows.allRows(), (QList<int>{11, 11}));
}

TEST_F(TreeControllerTest, PopoversFollowTheirTasksRows)
{
    makeTree();
    build();
    awake();
    FakeTaskPopover info;
    info.shownTask = alpha;
    table->setTaskGetInfoPopover(&info);
    FakeTaskPopover addTiming;
    addTiming.shownTask = alpha;
    delegate->setAddTimingPopover(&addTiming);
    // One call handles both popovers in different ways: the info popover is moved to its task's
    // row, the add-timing popover is closed because Alpha has subtasks.
    controller->reloadAfterArrayControllerChange();
    ASSERT_EQ(info.rects.size(), 1);
    EXPECT_EQ(info.rects[0], QRect(0, 26, table->width(), 26)); // Beta, Alpha
    EXPECT_EQ(addTiming.closes, 1) << "a task with subtasks takes no timing";

    // Archived while only current tasks show: the info popover closes.
    alpha->archive();
    // Archiving takes Alpha out of the Current list on the next turn, and a popover whose task has
    // no row is closed rather than moved.
    turn();
    EXPECT_EQ(info.closes, 1);
    EXPECT_EQ(HVDataSelectionTableViewController::popoverRect(beta, arrays->arrangedObjects(), 300, true),
              QRect(0, 0, 300, 26));
    // Without a task there is no rectangle, so the result is empty instead of a default position.
    EXPECT_FALSE(HVDataSelectionTableViewController::popoverRect(nullptr, arrays->arrangedObjects(), 300, false));
    // The popover is a local of this test while the delegate belongs to the fixture, so the
    // pointer is cleared before the local goes out of scope.
    delegate->setAddTimingPopover(nullptr);
}

} // namespace
