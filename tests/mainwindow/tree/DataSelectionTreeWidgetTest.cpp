// The task tree with its full delegate, offscreen: clicks select rows and place the
// highlight, selection boxes toggle and Shift-click extends, a double click edits the name,
// a right click opens the menu filled by its rules, keys route to the commands by name,
// the disclosure opens and closes subtasks, a colour arrives as one undo step, and the
// settings strip opens and closes. Tasks' flags are checked, and rows' colours at a pixel.
#include "MainWindowTestSupport.h"

#include "controls/buttons/HVTaskColorButton.h"
#include "mainwindow/tree/commands/HVDataSelectionCommands.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightTitlebarView.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightView.h"
#include "mainwindow/tree/decorations/HVDataSelectionTopView.h"
#include "mainwindow/tree/HVDataSelectionSettingsView.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/cells/HVTaskSelectionButton.h"
#include "mainwindow/tree/cells/HVTaskTextField.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "app/interfaces/TaskColorPickerInterface.h"
#include "app/tasklists/TaskAtScreenPoint.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "util/colours/HVColorManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Logs each command as "name row" and reports success without doing anything. Tests can thus check
// which command a key or menu item reaches while the tasks and rows stay as they were.
class RecordingCommands : public HVDataSelectionCommands
{
public:
    bool performCommand(const QString& name, int row) override
    {
        log << QStringLiteral("%1 %2").arg(name).arg(row);
        return true;
    }
    QStringList log;
};

// Remembers what the tree asked of the picker. Closing counts the request but leaves the picker
// shown, so a test decides when it is really gone by clearing the flag, and can watch the tree
// wait for that.
class FakeColorPicker : public TaskColorPickerInterface
{
public:
    bool isShown() const override { return shown; }
    void close() override { ++closes; }  // closes a moment later
    void setOriginTaskColorButton(QWidget* button) override { origin = button; }
    void showRelativeToButton(QWidget* button) override
    {
        shown = true;
        shownAt << button;
    }
    // The parameter hides the member of the same name, so the member needs the explicit this.
    void setHexText(const QString& hex) override { this->hex = hex; }
    bool shown = false;
    int closes = 0;
    QWidget* origin = nullptr;
    QList<QWidget*> shownAt;
    QString hex;
};

class TreeWidgetTest : public TaskTreeFixture
{
protected:
    // Alpha > Alpha 1 (shown), Beta, Gamma, all current; nothing selected; state 2.
    void build()
    {
        // New top-level tasks go to the front of the chain, so Alpha, created first, ends up below
        // Beta and Gamma.
        alpha = makeTask(QStringLiteral("Alpha"));
        alpha1 = makeTask(QStringLiteral("Alpha 1"), alpha);
        beta = makeTask(QStringLiteral("Beta"));
        gamma = makeTask(QStringLiteral("Gamma"));
        // Chain: Gamma, Beta, Alpha, Alpha 1.
        alpha1->setIsVisibleInDataSelection(true);
        HVCDTask::deselectAllTasks_inContext(context());
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        HVUserDefaults2::setShowTasks(HVShowTasks::Current);
        save();
        // Work scheduled by the setup runs before the tree exists, so it does not mix with what a
        // test triggers.
        scheduler().runDue();

        makeContainer(QSize(400, 300));
        table = new HVDataSelectionTableView(container.get());
        table->setGeometry(0, 0, 400, 300);
        selector = new HVSegmentedControl(4, container.get());
        mountTree(table, selector);
        treeDelegate->setColorPicker(&picker);
        treeDelegate->setAllSelector(selector);
        // Commands, picker and selector are connected before the tree is loaded, so the first rows
        // are already built with them in place.
        table->setCommands(&commands);
        // A failed ASSERT inside a helper leaves this helper alone; the calling test would still
        // go on.
        ASSERT_TRUE(loadTree());
        ASSERT_EQ(names(arrays->arrangedObjects()), (QStringList{"Gamma", "Beta", "Alpha", "Alpha 1"}));
    }
    // The tree goes before the commands and the colour picker it calls.
    ~TreeWidgetTest() override { unmountTree(); }
    // Gives the middle of a row in viewport coordinates, converted from content coordinates so
    // that it still fits after scrolling. The default x of 200 is the middle of the 400 wide
    // table, away from the controls at the left.
    QPoint rowPoint(int row, int x = 200) const
    {
        return table->mapFromContent(QPoint(x, table->rectOfRow(row).center().y()));
    }
    // Looks the cell up on each call. A reload can give a row another view, so tests ask again
    // after changes; the result is null if the row's view is of another type.
    HVDataSelectionTableCellView* cell(int row) const
    {
        return qobject_cast<HVDataSelectionTableCellView*>(table->viewAtRow(row, false));
    }
    void clickBox(int row, Qt::KeyboardModifiers modifiers = {})
    {
        HVTaskSelectionButton* box = cell(row)->taskSelectionButton();
        QTest::mouseClick(box, Qt::LeftButton, modifiers, box->rect().center());
        turn();
    }
    // Takes a fresh picture of the viewport on each call. The default dy of 13 is half of a 26
    // high task row, which samples the row in its middle.
    QRgb pixel(int row, int x, int dy = 13)
    {
        const QImage picture = table->viewport()->grab().toImage();
        return picture.pixel(table->mapFromContent(QPoint(x, table->rectOfRow(row).top() + dy)));
    }
    // Reads the tasks in displayed order, so a task without a row is not reported even if its flag
    // is set.
    QStringList flagged() const
    {
        QStringList result;
        for (HVCDTask* t : arrays->arrangedObjects())
            if (t->taskIsSelected())
                result << t->taskName();
        return result;
    }

    // C++ destroys a derived class's members before the base fixture is torn down. That is why the
    // destructor body above unmounts the tree, while the commands and the picker still exist.
    RecordingCommands commands;
    FakeColorPicker picker;
    HVCDTask* gamma = nullptr;
    HVDataSelectionTableView* table = nullptr;
    HVSegmentedControl* selector = nullptr;
};

TEST_F(TreeWidgetTest, RowsHaveTheirViewsHeightsAndCells)
{
    build();
    // Four task rows and the footer, which is row 4 and lower than a task row.
    EXPECT_EQ(table->numberOfRows(), 5);
    EXPECT_EQ(table->rectOfRow(4).height(), 15);
    auto* rowView = qobject_cast<HVDataSelectionTableRowView*>(table->rowWidgetAtRow(0, false));
    ASSERT_NE(rowView, nullptr);
    EXPECT_EQ(rowView->displayStyleVector(), 500101);
    // Alpha shows its disclosure, on (its child is shown); Alpha 1 is indented.
    EXPECT_FALSE(cell(2)->childrenDisclosure()->isHidden());
    EXPECT_TRUE(cell(2)->childrenDisclosure()->isChecked());
    EXPECT_TRUE(cell(3)->childrenDisclosure()->isHidden());
    EXPECT_EQ(cell(2)->childrenDisclosureLeadingSpace(), 9);
    // A wide row during a drag.
    treeDelegate->setWideRow(2, 0);
    // A new wide row shows in the row heights after a reload.
    table->reloadData();
    // The wide row is 12 higher than the usual 26, and the row just above it is told so it can
    // draw accordingly.
    EXPECT_EQ(table->rectOfRow(2).height(), 38);
    EXPECT_TRUE(qobject_cast<HVDataSelectionTableRowView*>(table->rowWidgetAtRow(1, false))->aboveWideRow());
    // The second argument is the dragged row. With row 0 dragged, row 2 was widened above, but row
    // 1 directly follows the dragged row and keeps its 26.
    treeDelegate->setWideRow(1, 0);
    table->reloadData();
    EXPECT_EQ(table->rectOfRow(1).height(), 26) << "the row after the dragged one stays";
}

TEST_F(TreeWidgetTest, ClicksSelectRowsAndPlaceTheHighlight)
{
    build();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    turn();
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(table->selectedTask(), beta);
    ASSERT_TRUE(table->highlightShown());
    EXPECT_EQ(table->rowHighlightView()->geometry().top(), table->mapFromContent(QPoint(0, 0)).y());
    // Three rows of 26: the highlight of row 1 starts at the top of row 0 and reaches to the end
    // of row 2, so it covers both neighbours.
    EXPECT_EQ(table->rowHighlightView()->height(), 78);
    // The highlight lies over three rows, so without this attribute it would swallow clicks meant
    // for them.
    EXPECT_TRUE(table->rowHighlightView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The footer and the space below change nothing.
    clock().advance(1);
    // The clock was moved on by a second so that this click does not pair with the earlier one as
    // a double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(4));
    // The rows end at 4 × 26 + 15 = 119, so y = 280 is well below the footer.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(200, 280));
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(table->selectedTask(), beta);
    // Escape empties the row selection and removes the highlight.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_EQ(table->selectedRow(), -1);
    EXPECT_EQ(table->selectedTask(), nullptr);
    EXPECT_FALSE(table->highlightShown());
}

TEST_F(TreeWidgetTest, DeletingTheSelectedTaskTakesItsSelectionAndHighlightAlong)
{
    // The reload after a deletion clears the selection: the highlight stayed where the row
    // had been, over the next row or, after the last row, as a stray frame below the rows.
    build();
    // Once Beta is gone the rows are Gamma, Alpha, Alpha 1, which makes row 2 the last task in the
    // second round.
    for (const int row : {1, 2}) { // Beta among the rows; then Alpha 1, the last row
        SCOPED_TRACE(row);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(row));
        turn();
        HVCDTask* task = table->selectedTask();
        ASSERT_NE(task, nullptr);
        ASSERT_TRUE(table->highlightShown());
        // The task is deleted in the store and not through the tree, so the tree has to notice the
        // loss by itself. The pointer must not be used after this.
        HVCDTask::removeCoreDataTaskAndDescendants(task);
        turn();
        EXPECT_EQ(table->selectedRow(), -1);
        EXPECT_EQ(table->selectedTask(), nullptr);
        EXPECT_FALSE(table->highlightShown());
        EXPECT_FALSE(table->rowHighlightView()->isVisible());
        // Keeps the next round's click from counting as the second half of a double click.
        clock().advance(1);
    }
    EXPECT_EQ(names(arrays->arrangedObjects()), (QStringList{"Gamma", "Alpha"}));
}

TEST_F(TreeWidgetTest, SelectionBoxesToggleAndShiftClickExtends)
{
    build();
    const QColor tier1 = HVColorManager::sharedColorManager().dataSelectionTier1Color();
    // Taken before the click, so the matching colour further down is known to come from the
    // selection.
    EXPECT_NE(QColor(pixel(0, 200)).rgb(), tier1.rgb());
    clickBox(0);
    EXPECT_EQ(flagged(), QStringList{"Gamma"});
    EXPECT_EQ(cell(0)->taskSelectionButton()->state(), 1);
    EXPECT_EQ(cell(0)->taskColorButtonWidth(), 25);
    EXPECT_EQ(qobject_cast<HVDataSelectionTableRowView*>(table->rowWidgetAtRow(1, false))->displayStyleVector(),
              110101);
    EXPECT_EQ(QColor(pixel(0, 200)).rgb(), tier1.rgb());
    // Shift-click on Alpha 1 selects Beta, Alpha and Alpha 1 (the tasks up to Gamma).
    clickBox(3, Qt::ShiftModifier);
    // A range flags parent and child alike: Alpha and Alpha 1 both have their own flag here,
    // unlike a plain click on a child, which clears its parent's.
    EXPECT_EQ(flagged(), (QStringList{"Gamma", "Beta", "Alpha", "Alpha 1"}));
    // A plain click on Alpha 1 deselects it; Alpha keeps its own flag.
    clickBox(3);
    EXPECT_EQ(flagged(), (QStringList{"Gamma", "Beta", "Alpha"}));
    EXPECT_TRUE(delegate->undoManager()->isUndoRegistrationEnabled());
    // Space toggles the selected row's box.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    // The key acts on the selected row, so the mouse click before it picks Beta without touching
    // any flag.
    QTest::keyClick(table, Qt::Key_Space);
    turn();
    EXPECT_EQ(flagged(), (QStringList{"Gamma", "Alpha"}));
    EXPECT_NE(QColor(pixel(1, 200)).rgb(), tier1.rgb());
}

TEST_F(TreeWidgetTest, DoubleClickEditsTheNameSingleClicksDoNot)
{
    build();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(2));
    // 0.35 s is too long a gap for a double click, so the second click selects again. The third
    // follows 0.1 s after the second and does count as one. The test clock sets these times, so
    // the speed of the machine does not matter.
    clock().advance(0.35);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(2));
    turn();
    EXPECT_FALSE(table->nameFieldOfRow(2)->isEditing());
    clock().advance(0.1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(2));
    turn();
    EXPECT_TRUE(table->nameFieldOfRow(2)->isEditing());
    // Editing is ended here so that no open name field is left when the tree is taken down.
    table->nameFieldOfRow(2)->endEditing();
    turn();
}

TEST_F(TreeWidgetTest, RightClickOpensTheMenuByItsRules)
{
    // This popover is local to the test and goes before the fixture does, so the delegate's
    // pointer to it has to be cleared before the test ends; the last part does so.
    FakeTaskPopover addTiming;
    delegate->setAddTimingPopover(&addTiming);
    build();
    // The tree shows current tasks, so archiving Gamma removes its row and moves the others up by
    // one.
    gamma->archive();
    save();
    turn();
    // Gamma is archived and hidden now: rows Beta, Alpha, Alpha 1.
    ASSERT_EQ(names(arrays->arrangedObjects()), (QStringList{"Beta", "Alpha", "Alpha 1"}));
    // The event carries the position both in the viewport and on the screen. sendEvent() delivers
    // it before returning, so the menu's state can be checked on the next line.
    auto rightClick = [this](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
    };
    rightClick(rowPoint(1));
    QMenu* menu = table->taskMenu();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_TRUE(table->highlightShown());
    // Row 1 is Alpha, which has a subtask: time cannot be added to it, archiving is not offered,
    // and deleting comes as a submenu with a choice about the subtasks.
    EXPECT_FALSE(menu->findChild<QAction*>("addTimedEntryMenuItem")->isEnabled());
    EXPECT_FALSE(menu->findChild<QAction*>("archiveTaskMenuItem")->isVisible());
    EXPECT_TRUE(menu->findChild<QAction*>("deleteMenuMenuItem")->isVisible());
    // Reaches the recording commands, which delete nothing, so the row numbers used below stay
    // valid.
    menu->findChild<QAction*>("deleteTaskKeepSubtasksMenuItem")->trigger();
    EXPECT_EQ(commands.log, QStringList{"deleteTaskAndKeepDescendants 1"});
    menu->close();

    // Row 2 is Alpha 1, a task without subtasks, for which the items refused to Alpha are
    // available.
    rightClick(rowPoint(2));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->findChild<QAction*>("archiveTaskMenuItem")->text(), "Archive Task");
    EXPECT_TRUE(menu->findChild<QAction*>("addTimedEntryMenuItem")->isEnabled());
    EXPECT_TRUE(menu->findChild<QAction*>("addChildTaskMenuItem")->isEnabled()) << "a second-tier leaf";
    menu->close();

    // With three tasks left, row 3 is the footer. The click also drops the task that the previous
    // right click had selected.
    rightClick(rowPoint(3));  // the footer: no menu, no selected task
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(table->selectedTask(), nullptr);
    rightClick(QPoint(200, 280));  // below the rows
    EXPECT_TRUE(table->addTaskMenu()->isVisible());
    table->addTaskMenu()->close();

    // Without the popovers (not built yet) their items are disabled, and the log says why.
    delegate->setAddTimingPopover(nullptr);
    // Empties the record of logged views, so the checks below can only be met by the menu opened
    // next.
    MissingViews::forgetLogged();
    rightClick(rowPoint(2));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->findChild<QAction*>("addTimedEntryMenuItem")->isEnabled());
    // This test never sets an info popover, so that item is disabled as well.
    EXPECT_FALSE(menu->findChild<QAction*>("getInfoMenuItem")->isEnabled());
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Add Time…")));
    EXPECT_TRUE(MissingViews::wasLogged(QStringLiteral("Get Info")));
    menu->close();
}

TEST_F(TreeWidgetTest, KeysRouteToTheCommandsByName)
{
    build();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    QTest::keyClick(table, Qt::Key_N, Qt::ControlModifier);
    // Backspace and Delete with Ctrl lead to the same command, for keyboards that offer one or the
    // other.
    QTest::keyClick(table, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    // The number after each name is the selected row, 1, passed along even with a command that
    // concerns all tasks.
    EXPECT_EQ(commands.log, (QStringList{"addChildTaskToTaskAtRow 1", "deleteTaskAndDescendants 1",
                                         "deleteTaskAndDescendants 1", "selectAllTasks 1"}));
    EXPECT_FALSE(beta->isDeleted()) << "the key deletes nothing itself";
    // Space without a selected row: the refusal sound.
    QTest::keyClick(table, Qt::Key_Escape);
    // Refusals are compared with this starting value, so earlier ones do not matter.
    const int refusals = feedback.refusalCount();
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(feedback.refusalCount(), refusals + 1);
    // Adding a subtask is refused while archived tasks are shown, which makes the second refusal
    // since the count was taken.
    HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
    QTest::keyClick(table, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(feedback.refusalCount(), refusals + 2);
}

TEST_F(TreeWidgetTest, EscapeClosesTheInfoPopoverAndPageKeysScroll)
{
    build();
    FakeTaskPopover info;
    table->setTaskGetInfoPopover(&info);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    // One Escape does one thing: it closes the popover and leaves the row selected. A further
    // press would be needed to clear the selection.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_EQ(info.closes, 1);
    EXPECT_EQ(table->selectedRow(), 1) << "the popover closes first";
    // The popover is local and the table outlives it, so the pointer is cleared before the test
    // ends.
    table->setTaskGetInfoPopover(nullptr);

    // Enough rows to scroll: page down keeps the last row of the page at the top.
    for (int i = 0; i < 30; ++i)
        makeTask(QStringLiteral("Task %1").arg(i));
    // The tree now has 34 task rows of 26 and the footer, 899 in all, against a height of 300.
    save();
    turn();
    QTest::keyClick(table, Qt::Key_PageDown);
    // A page is the visible height less one row of 26, so the reader keeps one row in view as a
    // bearing.
    EXPECT_EQ(table->visibleRect().y(), table->visibleRect().height() - 26);
    QTest::keyClick(table, Qt::Key_PageUp);
    EXPECT_EQ(table->visibleRect().y(), 0);
}

TEST_F(TreeWidgetTest, TypingWhileTheInfoPopoverShowsGoesIntoItsNotes)
{
    build();
    FakeTaskPopover info;
    table->setTaskGetInfoPopover(&info);
    // The fake popover merely counts requests and never takes the focus, so both letters still
    // arrive at the tree.
    table->setFocus();
    QTest::keyClicks(table, QStringLiteral("ab"));
    EXPECT_EQ(info.notesKeys, 2);
    // The notes are asked to take the focus once for each letter, hence two.
    EXPECT_EQ(info.notesFocus, 2);
    // Keys without text (the arrows) stay the tree's.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(info.notesKeys, 2);
    table->setTaskGetInfoPopover(nullptr);
}

// In a window with other controls Tab reaches the tree's own keys first: into an open
// popover's notes or day field, and only without one on to the next control.
TEST_F(TreeWidgetTest, TabLeadsIntoAnOpenPopoverBeforeWalkingOn)
{
    build();
    // Gives Tab somewhere to go; without a second control the focus could not leave the tree and
    // the last case would prove nothing.
    QLineEdit next(container.get());
    next.setGeometry(0, 400, 100, 20);
    next.show();
    container->show();
    // A widget has the focus only while its window is the active one, and the hasFocus() checks
    // rely on that.
    QApplication::setActiveWindow(container.get());
    FakeTaskPopover info;
    FakeTaskPopover addTiming;
    delegate->setAddTimingPopover(&addTiming);
    struct Case
    {
        const char* what;
        bool infoShown;
        bool addTimingShown;
        int notesFocus;
        int datePickerFocus;
        bool treeKeepsFocus;
    };
    for (const Case& c : {Case{"info popover", true, false, 1, 0, true},
                          Case{"add-timing popover", false, true, 0, 1, true},
                          Case{"no popover", false, false, 0, 0, false}}) {
        // Assigning over the existing objects resets their counters but keeps their addresses, so
        // the pointer given to the delegate before the loop stays valid.
        info = FakeTaskPopover();
        info.shown = c.infoShown;
        addTiming = FakeTaskPopover();
        addTiming.shown = c.addTimingShown;
        table->setTaskGetInfoPopover(&info);
        table->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(table->hasFocus()) << c.what;
        QTest::keyClick(table, Qt::Key_Tab);
        EXPECT_EQ(info.notesFocus, c.notesFocus) << c.what;
        EXPECT_EQ(addTiming.datePickerFocus, c.datePickerFocus) << c.what;
        // With a popover the tree still has the focus, because the fakes count the request without
        // taking it. Without one, Tab moves on to the line edit.
        EXPECT_EQ(table->hasFocus(), c.treeKeepsFocus) << c.what;
    }
    // Shift+Tab walks back along the window's controls whatever shows.
    info.shown = true;
    // The last case moved the focus away, so the tree has to get it back before Shift+Tab is
    // tried.
    table->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(table->hasFocus());
    // The fake was renewed in the last round with no popover shown, so zero means that Shift+Tab
    // did not go to the notes.
    EXPECT_EQ(info.notesFocus, 0);
    table->setTaskGetInfoPopover(nullptr);
    delegate->setAddTimingPopover(nullptr);
}

TEST_F(TreeWidgetTest, RowZeroCarriesTheHighlightIntoTheHeader)
{
    build();
    // Header and title bar are local widgets. The table draws part of the highlight inside the
    // header, so it has to let go of the title bar before they are destroyed at the end.
    QWidget header(container.get());
    header.setGeometry(0, 0, 400, 37);
    QWidget titleBar(&header);
    titleBar.setGeometry(100, 0, 200, 37);
    header.show();
    table->setTitleBarView(&titleBar);
    // Done before the row is clicked, so the highlight is placed on a row already drawn as
    // selected.
    clickBox(0);  // Gamma drawn selected
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(0));
    ASSERT_TRUE(table->titleBarPartShown());
    // The part is one row of 26 high and ends at the header's lower edge, 11 + 26 = 37, where row
    // 0 begins.
    EXPECT_EQ(table->rowHighlightTitlebarView()->geometry(), QRect(0, 11, 250, 26));
    EXPECT_EQ(table->rowHighlightTitlebarView()->parentWidget(), &header);
    clock().advance(1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    // The highlight of row 1 starts at row 0 and does not reach the header, so the header part
    // goes.
    EXPECT_FALSE(table->titleBarPartShown());
    table->setTitleBarView(nullptr);
}

// Makes the base class's protected drag image method callable from a test.
class DragImageTable : public HVDataSelectionTableView
{
public:
    using HVDataSelectionTableView::dragImageForRows;
};

TEST_F(TreeWidgetTest, DragImageIsTheRowInAFrameTwoPointsHigher)
{
    build();
    DragImageTable dragTable;
    // Table and delegate refer to each other, and the fixture's delegate is borrowed for this
    // local table. Both links are undone at the end, or the delegate would keep a pointer to a
    // destroyed table.
    dragTable.setDataSelectionDelegate(treeDelegate.get());
    treeDelegate->setTableView(&dragTable);
    dragTable.resize(331, 200);
    dragTable.show();
    // The size checks need a window that is really laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dragTable));
    QTest::mouseClick(dragTable.viewport(), Qt::LeftButton, {}, QPoint(100, 13));
    ASSERT_EQ(dragTable.viewAtRow(0, false)->width(), 331);
    QPoint hotSpot;
    const QPixmap image = dragTable.dragImageForRows({0}, QPoint(100, 13), &hotSpot);
    // The row measures 331 × 26; the frame adds one to the width and two to the height.
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(332, 28));
    // The frame's upper edge moves the row down by one inside the image, so the pointer's y of 13
    // becomes 14 and the row does not jump when the drag starts.
    EXPECT_EQ(hotSpot, QPoint(100, 14));
    EXPECT_TRUE(treeDelegate->drawTextBackground()) << "put back after the image";
    dragTable.setDataSelectionDelegate(nullptr);
    treeDelegate->setTableView(table);
}

TEST_F(TreeWidgetTest, DisclosureClosesAndAltOpensGrandchildren)
{
    build();
    HVCDTask* grandchild = makeTask(QStringLiteral("Alpha 1 a"), alpha1);
    // Starts hidden, so that its later appearance can only come from the opening with Alt.
    grandchild->setIsVisibleInDataSelection(false);
    save();
    turn();
    QToolButton* disclosure = cell(2)->childrenDisclosure();
    disclosure->click();
    turn();
    EXPECT_FALSE(alpha1->isVisibleInDataSelection());
    EXPECT_EQ(names(arrays->arrangedObjects()), (QStringList{"Gamma", "Beta", "Alpha"}));
    // Opening and closing changes flags in the store with undo switched off, so registration has
    // to be on again afterwards.
    EXPECT_TRUE(delegate->undoManager()->isUndoRegistrationEnabled());
    // Opening with Alt held opens the grandchildren too.
    cell(2)->childrenDisclosure()->setChecked(true);
    // Called directly, with true standing for the Alt key. Setting the button's check mark by
    // itself does not count as a click in Qt, so the button is first put into its open state and
    // then handed over.
    treeDelegate->toggleChildrenDisclosure(cell(2)->childrenDisclosure(), true);
    turn();
    EXPECT_TRUE(alpha1->isVisibleInDataSelection());
    EXPECT_TRUE(grandchild->isVisibleInDataSelection());
    const int refusals = feedback.refusalCount();
    // Gamma has nothing to open, so the request ends in a refusal rather than passing silently.
    treeDelegate->toggleChildrenDisclosureOfRow(0);  // Gamma has no subtasks
    EXPECT_EQ(feedback.refusalCount(), refusals + 1);
}

// The disclosure is a plain triangle on the row's own background, down while open and
// right while closed: no pressed panel or frame around an open one.
TEST_F(TreeWidgetTest, TheDisclosureIsAPlainTriangleOpenOrClosed)
{
    build();
    // The disclosure's square as drawn over its row, and the same square without it.
    auto square = [this](int row, bool withDisclosure) {
        QToolButton* disclosure = cell(row)->childrenDisclosure();
        // The button's area is converted to viewport coordinates, because the picture is of the
        // whole viewport and is cut down to this square.
        const QRect area(disclosure->mapTo(table->viewport(), QPoint(0, 0)), disclosure->size());
        disclosure->setVisible(withDisclosure);
        const QImage picture = table->viewport()->grab().toImage().copy(area);
        // The button is shown again so that the next picture and the later clicks find it as it
        // was.
        disclosure->setVisible(true);
        return picture;
    };
    // Compares the button's square with the bare row beneath it, so the result does not depend on
    // the row's own colour.
    struct Spots
    {
        int ringChange;  // how far the square's outer ring differs from the row without it
        bool downInk;    // ink right of the middle near the top: only the down triangle has it
        bool rightInk;   // ink left of the middle near the bottom: only the right triangle has it
    };
    auto spots = [&](int row) {
        const QImage drawn = square(row, true);
        const QImage ground = square(row, false);
        int change = 0;
        const int last = drawn.width() - 1;
        // Walks the four edges at once and keeps the largest difference in grey. One index serves
        // both directions because the button is as wide as it is high.
        for (int i = 0; i <= last; ++i)
            for (QPoint p : {QPoint(i, 0), QPoint(i, last), QPoint(0, i), QPoint(last, i)})
                change = std::max(change, std::abs(qGray(drawn.pixel(p)) - qGray(ground.pixel(p))));
        // A point counts as inked when it is more than 60 grey levels darker than the row: on a
        // ground of 240 it has to be below 180. Softened edge pixels therefore do not count.
        auto inked = [&](int x, int y) { return qGray(drawn.pixel(x, y)) < qGray(ground.pixel(x, y)) - 60; };
        // The two points mirror each other across the diagonal. A triangle pointing down is wide
        // near the top and covers (9, 5); one pointing right is wide at the left and covers (5,
        // 9).
        return Spots{change, inked(9, 5), inked(5, 9)};
    };
    ASSERT_TRUE(cell(2)->childrenDisclosure()->isChecked());
    const Spots open = spots(2);
    // A small difference is allowed, but a frame or a pressed panel would change the outer ring by
    // more.
    EXPECT_LT(open.ringChange, 8) << "no panel or frame around the open triangle";
    EXPECT_TRUE(open.downInk);
    EXPECT_FALSE(open.rightInk);

    cell(2)->childrenDisclosure()->click();
    turn();
    ASSERT_FALSE(cell(2)->childrenDisclosure()->isChecked());
    // The row may have been rebuilt by the closing, so the button is looked up again for this
    // picture.
    const Spots closed = spots(2);
    EXPECT_LT(closed.ringChange, 8);
    EXPECT_FALSE(closed.downInk);
    EXPECT_TRUE(closed.rightInk);
}

TEST_F(TreeWidgetTest, ColourFromThePickerIsOneUndoStep)
{
    build();
    clickBox(1);  // Beta selected: its colour button shows
    auto* button = qobject_cast<HVTaskColorButton*>(cell(1)->taskColorButton());
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(picker.shownAt, QList<QWidget*>{button});
    EXPECT_EQ(treeDelegate->taskUUIDOfClickedColorButton(), beta->uuid());
    // The picker gets the colour as six digits, without a leading number sign.
    EXPECT_EQ(picker.hex.size(), 6);
    // Kept to show that a single undo brings back exactly this colour.
    const QColor before = HVCDTask::getColorOfTaskWithUUID(beta->uuid(), context());

    // The message carries a colour and no task. The tree applies it to the task whose colour
    // button was clicked last, which is why that task's UUID was checked above.
    NotificationCenter::defaultCenter().post(TaskColorNotifications::HVChangeTaskColorToNotification, nullptr,
                                             {{TaskColorNotifications::ColorKey, QColor(10, 200, 30)}});
    turn();
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID(beta->uuid(), context()), QColor(10, 200, 30));
    EXPECT_EQ(button->shownColor(), QColor(10, 200, 30));
    EXPECT_EQ(delegate->undoManager()->undoActionName(), "Change Task Color");
    delegate->undoManager()->undo();
    turn();
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID(beta->uuid(), context()), before);

    // With the picker open, a click on the same button closes it; another button retries
    // until the old picker has closed.
    const int closes = picker.closes;
    // The picker still counts as shown from the first click, so this click on the same button
    // means closing.
    button->click();
    EXPECT_EQ(picker.closes, closes + 1);
    clickBox(0);
    auto* other = qobject_cast<HVTaskColorButton*>(cell(0)->taskColorButton());
    other->click();
    // The picker is still shown when Gamma's button is clicked, so the first attempt fails and one
    // of the ten is used up.
    EXPECT_EQ(treeDelegate->colorButtonAttemptsLeft(), 9);
    // Now the old picker is really gone, and the next timed attempt can show it at Gamma's button.
    // Success puts the count back to ten.
    picker.shown = false;
    clock().advance(0.2);
    EXPECT_EQ(picker.shownAt.last(), other);
    EXPECT_EQ(treeDelegate->taskUUIDOfClickedColorButton(), gamma->uuid());
    EXPECT_EQ(treeDelegate->colorButtonAttemptsLeft(), 10);
}

TEST_F(TreeWidgetTest, AColourDragEndsOnARowsSwatchAndNowhereElse)
{
    build();
    clickBox(1); // Beta's swatch shows
    container->show();
    // The points are given in screen coordinates, so the window has to be in its place before they
    // are worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
    QWidget* swatch = cell(1)->taskColorButton();
    const auto global = [](QWidget* w, QPoint p) { return w->mapToGlobal(p); };
    struct Case
    {
        const char* where;
        QPoint point;
        QString uuid; // empty: no task
    };
    // The box lies in the same row as the swatch, so this case shows that hitting the row is not
    // enough.
    const Case cases[] = {
        {"on Beta's swatch", global(swatch, swatch->rect().center()), beta->uuid()},
        {"on Beta's selection box", global(cell(1)->taskSelectionButton(), cell(1)->taskSelectionButton()->rect().center()),
         QString()},
        {"below the rows", global(table->viewport(), QPoint(10, table->viewport()->height() - 3)), QString()},
        {"off every window", QPoint(-500, -500), QString()},
    };
    for (const Case& c : cases) {
        // A miss is turned into an empty string so that hits and misses can be compared in the
        // same way.
        const std::optional<TaskAtScreenPoint> hit = treeDelegate->taskAtScreenPoint(c.point);
        EXPECT_EQ(hit ? hit->uuid : QString(), c.uuid) << c.where;
    }

    // A drop on Beta's swatch colours Beta and the swatch shows the colour.
    TaskColorDrop::setQuery([this](QPoint p) { return treeDelegate->taskAtScreenPoint(p); });
    const QPoint onSwatch = global(swatch, swatch->rect().center());
    // The drop returns the UUID of the task it coloured, and an empty string when there was none.
    EXPECT_EQ(TaskColorDrop::dropColor(QColor(10, 200, 30), onSwatch), beta->uuid());
    // The query holds a pointer to this fixture and is shared beyond the test, so it is removed as
    // soon as the drop is done. The last check uses its absence.
    TaskColorDrop::setQuery({});
    turn();
    EXPECT_EQ(HVCDTask::getColorOfTaskWithUUID(beta->uuid(), context()), QColor(10, 200, 30));
    EXPECT_EQ(qobject_cast<HVTaskColorButton*>(swatch)->color(), QColor(10, 200, 30));
    EXPECT_EQ(delegate->undoManager()->undoActionName(), "Change Task Color");
    EXPECT_TRUE(TaskColorDrop::dropColor(QColor(10, 200, 30), onSwatch).isEmpty()) << "no main window: no task";
}

TEST_F(TreeWidgetTest, SettingsStripOpensAndCloses)
{
    build();
    HVDataSelectionSettingsView strip(container.get());
    // The strip sits at the lower edge of the 300 high container, 37 high, so its top is at 263.
    strip.setGeometry(0, 300 - 37, 400, 37);
    treeDelegate->setAdvancedSettingsView(&strip);
    treeDelegate->toggleAdvancedSettings(true);
    // Brings the animation to its end at once, so the final sizes can be checked without waiting.
    treeDelegate->finishAnimations();
    EXPECT_EQ(strip.height(), 65);
    // QRect counts its last row as inside, so 299 is the container's edge. The strip keeps its
    // lower edge and grows upwards to a top of 235.
    EXPECT_EQ(strip.geometry().bottom(), 299);
    // The table leaves room for the strip at its lower end: 63 beside the open strip of 65, and 37
    // beside the closed one.
    EXPECT_EQ(table->bottomInset(), 63);
    treeDelegate->toggleAdvancedSettings(false);
    treeDelegate->finishAnimations();
    EXPECT_EQ(strip.height(), 37);
    EXPECT_EQ(table->bottomInset(), 37);
    treeDelegate->setAdvancedSettingsView(nullptr);
}

TEST_F(TreeWidgetTest, FocusIsAnnouncedAndTakenBack)
{
    build();
    QList<QVariantMap> infos;
    QObject observer;
    // The callback writes to a local list, so the observer is removed before the test ends.
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::FirstResponderChanged, nullptr,
                                                    [&](const Notification& n) { infos << n.userInfo; });
    container->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(container.get()));
    // The focus is dropped first, so that taking it back is a real change and gets announced.
    table->clearFocus();
    NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataSelectionFirstResponder);
    turn();
    EXPECT_TRUE(table->hasFocus());
    ASSERT_FALSE(infos.isEmpty());
    // The tree announces itself as sender 1; the messages posted below use 2 and 3 for other
    // places.
    EXPECT_EQ(infos.last().value("Sender").toInt(), 1);
    // The timings table takes the focus: the row selection goes, the task stays.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    QObject timings;
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, &timings,
                                             {{"Sender", 3}});
    EXPECT_EQ(table->selectedRow(), -1);
    // The selected task outlives the row selection. From it the tree can find the row again when a
    // later message lets the selection return.
    EXPECT_EQ(table->selectedTask(), beta);
    EXPECT_FALSE(table->highlightShown());
    NotificationCenter::defaultCenter().post(MainWindowNotifications::FirstResponderChanged, nullptr,
                                             {{"Sender", 2}});
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_TRUE(table->highlightShown());
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(TreeWidgetTest, PopoversFollowTheSelectedRow)
{
    build();
    FakeTaskPopover addTiming;
    delegate->setAddTimingPopover(&addTiming);
    // A leaf: the add-timing popover moves beside its row 0.075 s later.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    // The popover does not move with the click itself, but after a short delay that the test clock
    // steps over.
    EXPECT_TRUE(addTiming.rects.isEmpty());
    clock().advance(0.075);
    ASSERT_EQ(addTiming.rects.size(), 1);
    // Row 1 starts one row of 26 down and spans the table's width.
    EXPECT_EQ(addTiming.rects.first(), QRect(0, 26, table->width(), 26));
    // A task with subtasks: it closes.
    clock().advance(1);
    // Alpha has a subtask, so time cannot be added to it and the popover has no place beside its
    // row.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(2));
    clock().advance(0.075);
    EXPECT_EQ(addTiming.closes, 1);
    delegate->setAddTimingPopover(nullptr);
}

TEST_F(TreeWidgetTest, ScrollingFadesTheHeaderPartAndPullingShowsTheTopStrip)
{
    build();
    for (int i = 0; i < 30; ++i)
        makeTask(QStringLiteral("Task %1").arg(i));
    // Thirty tasks were added since the setup, so flags and state are set once more to begin with
    // nothing selected. New tasks go to the front, which makes row 0 one of them and no longer
    // Gamma.
    HVCDTask::deselectAllTasks_inContext(context());
    HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    save();
    turn();
    QWidget header(container.get());
    header.setGeometry(0, 0, 400, 37);
    QWidget titleBar(&header);
    titleBar.setGeometry(100, 0, 200, 37);
    header.show();
    table->setTitleBarView(&titleBar);
    clickBox(0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(0));
    ASSERT_TRUE(table->titleBarPartShown());
    table->scrollToPoint(QPoint(0, 13));
    // The header part fades over one row's height: 13 of 26 scrolled leaves one half.
    EXPECT_DOUBLE_EQ(table->rowHighlightTitlebarView()->alpha(), 0.5);
    table->scrollToPoint(QPoint(0, 40));
    // At 40 the row has gone past its full height, and the value stops at zero instead of turning
    // negative.
    EXPECT_DOUBLE_EQ(table->rowHighlightTitlebarView()->alpha(), 0);
    table->scrollToPoint(QPoint(0, 0));
    EXPECT_DOUBLE_EQ(table->rowHighlightTitlebarView()->alpha(), 1);
    // A negative offset means that the content is pulled down past its start. The header part
    // follows by the same 10 so that it stays joined to the row.
    table->scrollToPoint(QPoint(0, -10));
    EXPECT_DOUBLE_EQ(table->rowHighlightTitlebarView()->drawingYCoordinate(), -10);
    EXPECT_EQ(table->topView()->look(), HVDataSelectionHighlightPlacement::TopStrip::BevelAndBand);
    table->scrollToPoint(QPoint(0, 0));
    table->setTitleBarView(nullptr);
}

TEST_F(TreeWidgetTest, RoundingSwitchedOffClosesTheSettingsStrip)
{
    build();
    HVDataSelectionSettingsView strip(container.get());
    strip.setGeometry(0, 300 - 37, 400, 37);
    QPushButton button(container.get());
    treeDelegate->setAdvancedSettingsView(&strip);
    treeDelegate->setShowAdvancedSettingsButton(&button);
    delegate->setRoundingEnabled(true);
    treeDelegate->updateVisibilityOfShowAdvancedSettingsButton();
    // isHidden() looks at the button's own state, so the answer does not depend on whether the
    // container is on the screen.
    EXPECT_FALSE(button.isHidden());
    treeDelegate->toggleAdvancedSettings(true);
    treeDelegate->finishAnimations();
    // The strip must really be open here, or the closed height at the end would show nothing.
    ASSERT_EQ(strip.height(), 65);
    delegate->setRoundingEnabled(false);
    // Updating the button's visibility also closes the strip: once the button is hidden, the user
    // could no longer close it with that button.
    treeDelegate->updateVisibilityOfShowAdvancedSettingsButton();
    treeDelegate->finishAnimations();
    EXPECT_TRUE(button.isHidden());
    EXPECT_EQ(strip.height(), 37);
    // The strip is local and is destroyed before the fixture takes down the delegate, so the
    // pointer is cleared first.
    treeDelegate->setAdvancedSettingsView(nullptr);
}

} // namespace
