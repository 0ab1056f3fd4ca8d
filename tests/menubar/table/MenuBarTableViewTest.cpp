// The panel's task table offscreen, with the real delegate and controller on a fresh store:
// the keys that act on the selection and the search field, the reload that keeps the
// selected task, paging, and the context menu's items for the clicked task.
#include "PanelTestSupport.h"

#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "app/interfaces/AddTimingPopoverInterface.h"
#include "app/interfaces/TaskInfoPopoverInterface.h"
#include "app/interfaces/ViewFactories.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Overriding the pure virtual TestBody lets a plain TEST create this fixture as a local object,
// even several in one test. gtest does not call SetUp or TearDown on such an object, so the work
// is left to the constructors, makePanel and the destructor.
class TableFixture : public StatusItemFixture
{
public:
    void TestBody() override {}
    // The delegate gets the base fixture's own panel back before the controller is destroyed, so
    // that it is not left pointing at a dead controller. The delegate belongs to the base part,
    // which outlives this destructor body.
    ~TableFixture() override
    {
        delegate->setPanelController(&panel);
        controller.reset();
    }
    // Call this after the tasks are made and after factories or popovers are set on the delegate,
    // and before content or table is used. It saves the store first, so the panel opens on tasks
    // that are already saved.
    void makePanel()
    {
        save();
        controller = makeMenuBarPanelController(*delegate, [this] { return statusItemModel(); });
        delegate->setPanelController(controller.get());
        content = controller->contentView();
        table = content->table();
        advance(0.3);
        turn();
        controller->openMainPanel();
        advance(0.02);
        turn();
        // A widget has the focus only while its window is active, so without this wait the
        // hasFocus checks could fail for a reason unrelated to the table.
        if (!QTest::qWaitForWindowActive(controller->window()))
            ADD_FAILURE() << "the panel did not become active";
        table->setFocus();
    }
    // Sends the event straight to the table, whichever widget has the focus, and returns once it
    // is handled, so a result can be checked on the next line. The text is empty, so this suits
    // keys known by their code; letters meant as typing go through QTest::keyClicks.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(table, &event);
    }
    // Keeps the menu's order and writes a separator as "-". Hidden actions are left out, since the
    // menus hold items for other kinds of task too.
    QStringList visibleActions(QMenu* menu) const
    {
        QStringList titles;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    // Owns the panel. The two pointers below are borrowed from it, null until makePanel and
    // invalid once the controller is reset.
    std::unique_ptr<AppMenuBarPanelController> controller;
    HVMenuBarPanelContentView* content = nullptr;
    HVMenuBarTableView* table = nullptr;
};

} // namespace

TEST(MenuBarTableView, ArrowsAtTheEndsDeselectUnlessTheKeyRepeats)
{
    struct Case
    {
        const char* name;
        int selected;
        int key;
        bool autoRepeat;
        int expected;
    };
    const Case cases[] = {
        {"Up on the first row", 0, Qt::Key_Up, false, -1},
        {"a held Up on the first row", 0, Qt::Key_Up, true, 0},
        {"Down on the last task row", 2, Qt::Key_Down, false, -1},
        {"a held Down on the last task row", 2, Qt::Key_Down, true, 2},
        {"Down in the middle", 1, Qt::Key_Down, false, 2},
        {"Up in the middle", 1, Qt::Key_Up, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the selection and highlight of one from affecting the
        // next.
        TableFixture f;
        for (const char* name : {"One", "Two", "Three"})
            f.makeTask(QString::fromUtf8(name));
        f.makePanel();
        f.table->selectRowIndexes({c.selected}, false);
        f.press(c.key, Qt::NoModifier, c.autoRepeat);
        EXPECT_EQ(f.table->selectedRow(), c.expected);
        // The highlight moves by animation, so it is brought to its end before its final place is
        // checked.
        f.table->rowHighlightView()->finishAnimations();
        EXPECT_EQ(f.table->rowHighlightView()->isOnTable(), c.expected >= 0);
    }
}

TEST(MenuBarTableView, BackspaceEditsTheSearchAndGivesTheFocusBack)
{
    TableFixture f;
    f.makeTask(QStringLiteral("Garden"));
    f.makePanel();
    // Both letters are delivered to the table itself, so it is the table that must pass them on to
    // the search field.
    QTest::keyClicks(f.table, QStringLiteral("ga"));
    EXPECT_EQ(f.content->searchField()->text(), QStringLiteral("ga"));
    EXPECT_TRUE(f.content->searchField()->hasFocus()) << "typed letters leave the focus in the field";
    f.table->setFocus();
    f.press(Qt::Key_Backspace);
    EXPECT_EQ(f.content->searchField()->text(), QStringLiteral("g"));
    EXPECT_TRUE(f.table->hasFocus()) << "Backspace gives the focus back to the table";
}

TEST(MenuBarTableView, CommandKeysReachTheApplication)
{
    TableFixture f;
    HVCDTask* task = f.makeTask(QStringLiteral("Garden"));
    f.makePanel();

    // Ctrl+Z undoes the last change (the timer's start), and without anything to undo it is
    // refused.
    f.startTimer(task);
    ASSERT_EQ(task->getRunningTimings().size(), 1);
    f.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(task->getRunningTimings().isEmpty());
    // Redo brings the timing back, so the running count has gone from 1 to 0 and to 1 again.
    f.press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(task->getRunningTimings().size(), 1);

    // Space without a selection is refused; Ctrl+W closes the attached panel.
    const int refusals = f.feedback.refusalCount();
    // Leaves Space without a task to act on. The refusals are compared with the count taken just
    // before, so earlier ones do not matter.
    f.table->deselectAll();
    f.press(Qt::Key_Space);
    EXPECT_EQ(f.feedback.refusalCount(), refusals + 1);
    f.press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(f.controller->isPanelVisible());
}

TEST(MenuBarTableView, AReloadKeepsTheSelectedTaskWhenAsked)
{
    TableFixture f;
    HVCDTask* kept = f.makeTask(QStringLiteral("Kept"));
    f.makeTask(QStringLiteral("Other"));
    f.makePanel();
    int keptRow = -1;
    // Looks the task up by pointer, since its row depends on the list's order and not on the order
    // of creation.
    for (int r = 0; r < f.table->numberOfTaskRows(); ++r)
        if (f.table->taskAtRow(r) == kept)
            keptRow = r;
    ASSERT_GE(keptRow, 0);
    f.table->selectRowIndexes({keptRow}, false);

    // A new task at the top moves the kept one down a row; the table controller's reload
    // selects it again at its new row.
    f.table->setKeepRowSelection(true);
    f.makeTask(QStringLiteral("New"));
    f.save();
    // Several rounds give work queued by one event its turn as well, so the reload is through
    // before the rows are counted.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        f.turn();
    }
    ASSERT_EQ(f.table->numberOfTaskRows(), 3);
    EXPECT_EQ(f.table->selectedTask(), kept);
    // Together with the check of the task, this shows that the selection followed the task and did
    // not just stay on the same row number.
    EXPECT_NE(f.table->selectedRow(), keptRow);
    EXPECT_TRUE(f.table->rowHighlightView()->isOnTable());
    EXPECT_FALSE(f.table->keepRowSelection()) << "the flag holds for one reload";

    // Without the flag a reload deselects.
    f.table->reloadData();
    EXPECT_EQ(f.table->selectedRow(), -1);
}

TEST(MenuBarTableView, TheContextMenuFollowsTheClickedTask)
{
    TableFixture f;
    HVCDTask* leaf = f.makeTask(QStringLiteral("Leaf"));
    HVCDTask* parent = f.makeTask(QStringLiteral("Parent"));
    f.makeTask(QStringLiteral("Child"), parent);
    f.makePanel();
    f.startTimer(leaf);
    // Gives -1 for a task that is not listed, which pointOf would turn into y = -18, above the
    // first row.
    auto rowOf = [&](HVCDTask* task) {
        for (int r = 0; r < f.table->numberOfTaskRows(); ++r)
            if (f.table->taskAtRow(r) == task)
                return r;
        return -1;
    };
    // Aims at the middle of a row 36 pixels high: row 1 gives y = 54. The 36 must agree with the
    // table's row height, or the points drift to other rows further down.
    auto pointOf = [&](HVCDTask* task) { return QPoint(40, rowOf(task) * 36 + 18); };

    // Asking for the menu also selects the task under the point, so nothing is selected
    // beforehand.
    QMenu* menu = f.table->menuForPoint(pointOf(leaf));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(f.table->selectedTask(), leaf);
    // The titles are copied out before the next call to menuForPoint, so these checks do not
    // depend on what that call does to the menu.
    const QStringList leafItems = f.visibleActions(menu);
    EXPECT_TRUE(leafItems.contains(QStringLiteral("Delete Task")));
    EXPECT_TRUE(leafItems.contains(QStringLiteral("Stop Timer"))) << "a timing of its own runs";
    EXPECT_TRUE(leafItems.contains(QStringLiteral("Move Start Back")));
    EXPECT_FALSE(leafItems.contains(QStringLiteral("Duplicate Subtasks")));
    EXPECT_FALSE(leafItems.contains(QStringLiteral("Archive Subtasks"))) << "nothing of subtasks on a leaf";
    // contains compares whole titles, so "Delete Task" does not count as "Delete", the title of
    // the parent's submenu.
    EXPECT_FALSE(leafItems.contains(QStringLiteral("Delete")));

    // A task with subtasks chooses in a submenu what goes with it.
    QMenu* parentMenu = f.table->menuForPoint(pointOf(parent));
    const QStringList parentItems = f.visibleActions(parentMenu);
    EXPECT_FALSE(parentItems.contains(QStringLiteral("Delete Task")));
    EXPECT_TRUE(parentItems.contains(QStringLiteral("Duplicate Subtasks")));
    EXPECT_FALSE(parentItems.contains(QStringLiteral("Stop Timer")));
    // Gives null both when no visible action has the title and when that action opens no submenu,
    // so the assertions below cover the two.
    auto submenu = [&](const QString& title) -> QMenu* {
        for (QAction* action : parentMenu->actions())
            if (action->isVisible() && action->text() == title)
                return action->menu();
        return nullptr;
    };
    ASSERT_NE(submenu(QStringLiteral("Delete")), nullptr);
    // Comparing the whole list also fixes the order of the items and rules out extra ones.
    EXPECT_EQ(f.visibleActions(submenu(QStringLiteral("Delete"))),
              (QStringList{QStringLiteral("Delete Task and Subtasks"), QStringLiteral("Delete Task, Keep Subtasks")}));
    ASSERT_NE(submenu(QStringLiteral("Archive")), nullptr);
    EXPECT_EQ(f.visibleActions(submenu(QStringLiteral("Archive"))),
              (QStringList{QStringLiteral("Archive Task and Subtasks"), QStringLiteral("Archive Subtasks"),
                           QStringLiteral("Unarchive Subtasks")}));

    // Below the tasks (the footer, or nothing) there is no menu and the selection stays.
    EXPECT_EQ(f.table->menuForPoint(QPoint(40, f.table->numberOfTaskRows() * 36 + 5)), nullptr);
    // Still the parent from the last menu, so a click that finds no task leaves the selection
    // alone.
    EXPECT_EQ(f.table->selectedTask(), parent);
}

namespace {

// The task info popover the view factory makes, recording what the table asks of it.
class RecordingInfoPopover : public TaskInfoPopoverInterface
{
public:
    // Kept apart from the popover because the factory gives the popover away in a unique_ptr,
    // while the test goes on reading and resetting these values.
    struct Log
    {
        HVCDTask* task = nullptr;
        bool shown = false;
        int shows = 0;
        int notesKeys = 0;
        int notesFocus = 0;
        QRect rect;
    };
    explicit RecordingInfoPopover(Log& log) : m_log(log) {}
    // Answers from the log, so the table sees the popover as open or closed just as its own calls
    // left it, which the toggling needs.
    bool isShown() const override { return m_log.shown; }
    HVCDTask* task() const override { return m_log.task; }
    void close() override { m_log.shown = false; }
    void showRelativeToRect(const QRect& rect, QWidget*) override
    {
        m_log.shown = true;
        m_log.rect = rect;
        ++m_log.shows;
    }
    void setTask(HVCDTask* task) override { m_log.task = task; }
    // Counts the key events passed on without looking at their text.
    void notesKeyDownEvent(QKeyEvent*) override { ++m_log.notesKeys; }
    void makeNotesFirstResponder() override { ++m_log.notesFocus; }

private:
    Log& m_log;
};

} // namespace

// The add-timing popover as a fake that records what the panel's Ctrl+T does with it.
class RecordingAddTimingPopover : public AddTimingPopoverInterface
{
public:
    bool isShown() const override { return shown; }
    HVCDTask* task() const override { return shownTask; }
    void close() override { shown = false; }
    void showRelativeToRect(const QRect& shownRect, QWidget*) override
    {
        shown = true;
        rect = shownRect;
    }
    void setTask(HVCDTask* task) override { shownTask = task; }
    // This setter and the next write to one list, so the test can check the order of calls across
    // both.
    void setDatePickerEnabled(bool enabled) override { log << QStringLiteral("enabled %1").arg(int(enabled)); }
    void setAllowedToShowExpandedDatePicker(bool allowed) override
    {
        log << QStringLiteral("expanded %1").arg(int(allowed));
    }
    bool shown = false;
    HVCDTask* shownTask = nullptr;
    QRect rect;
    QStringList log;
};

// Ctrl+T opens the shared add-timing popover beside the selected row, its day field
// enabled and its calendar kept shut while it is placed.
TEST(MenuBarTableView, CtrlTOpensTheAddTimingPopoverForTheSelectedRow)
{
    TableFixture f;
    HVCDTask* task = f.makeTask(QStringLiteral("Roses"));
    RecordingAddTimingPopover popover;
    // The delegate must have the popover before the panel is made and a key can ask for it.
    f.delegate->setAddTimingPopover(&popover);
    f.makePanel();
    f.table->selectRowIndexes({0}, false);
    f.press(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(popover.shown);
    EXPECT_EQ(popover.task(), task);
    // Row 0 starts at y = 0, so the rectangle is the table's full width and one row high.
    EXPECT_EQ(popover.rect, QRect(0, 0, f.table->width(), HVMenuBarTableView::kRowHeight));
    // The expanded calendar is first forbidden and then allowed again. Showing the popover adds no
    // entry, so the list covers only these three setter calls.
    EXPECT_EQ(popover.log, (QStringList{"enabled 1", "expanded 0", "expanded 1"}));
    // The popover is declared after the fixture and so is destroyed before it. The delegate has to
    // let go of the pointer while it is still valid.
    f.delegate->setAddTimingPopover(nullptr);
}

TEST(MenuBarTableView, CtrlIAndCtrlReturnToggleTheInfoPopoverWhichTakesTheTyping)
{
    TableFixture f;
    HVCDTask* task = f.makeTask(QStringLiteral("Garden"));
    RecordingInfoPopover::Log log;
    // Changes one factory in a copy and sets the copy back, so the other views are still made as
    // before.
    ViewFactories factories = f.delegate->viewFactories();
    factories.taskInfoPopover = [&log](AppDelegate&) { return std::make_unique<RecordingInfoPopover>(log); };
    f.delegate->setViewFactories(factories);
    f.makePanel();
    f.table->selectRowIndexes({0}, false);
    // Each pass opens the popover, types into it and closes it with the same key, so the second
    // key starts from a closed popover too.
    for (const int key : {int(Qt::Key_I), int(Qt::Key_Return)}) {
        SCOPED_TRACE(key);
        f.press(key, Qt::ControlModifier);
        ASSERT_TRUE(log.shown);
        EXPECT_EQ(log.task, task);
        EXPECT_EQ(log.rect, QRect(0, 0, f.table->width(), HVMenuBarTableView::kRowHeight));
        EXPECT_TRUE(f.table->hasFocus()) << "the table keeps the keys";
        // Letters go into the popover's notes, not into the search field.
        QTest::keyClicks(f.table, QStringLiteral("ab"));
        EXPECT_EQ(log.notesKeys, 2);
        EXPECT_TRUE(f.content->searchField()->text().isEmpty());
        // Without this reset the second pass would count 4 keys instead of 2.
        log.notesKeys = 0;
        f.press(key, Qt::ControlModifier);
        EXPECT_FALSE(log.shown);
    }
    // The panel closes a shown popover before a live resize.
    f.press(Qt::Key_I, Qt::ControlModifier);
    // The result tells whether a popover was open to close: true here, then false on the repeated
    // call.
    EXPECT_TRUE(f.content->closeTaskInfoPopoverIfShown());
    EXPECT_FALSE(log.shown);
    EXPECT_FALSE(f.content->closeTaskInfoPopoverIfShown());
}
