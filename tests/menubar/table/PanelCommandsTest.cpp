// The menu-bar panel's task commands, search field keys and drag and drop, on the panel the
// application makes (the factory), offscreen, on the manual clock and scheduler: adding a
// task or subtask and editing its name, the refusals, the delete alert, archiving,
// duplicating, showing a task in the main window; the search field's key table and its
// routing; drops sent to the table's viewport with the table's own drag data.
#include "PanelTestSupport.h"

#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/drawing/HVMenuBarRowDropTargetView.h"
#include "menubar/panel/search/HVMenuBarSearchFieldEditor.h"
#include "menubar/table/cells/HVMenuBarTableCellView.h"
#include "menubar/table/keys/HVMenuBarTableCommands.h"
#include "menubar/table/HVMenuBarTableDragDrop.h"
#include "menubar/table/drawing/HVMenuBarTableRowView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/table/cells/HVMenuBarTaskNameEditor.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "menubar/panel/MenuBarPanelNames.h"
#include "menubar/panel/search/MenuBarSearchFieldKeys.h"
#include "menubar/table/keys/MenuBarTableKeyMap.h"
#include "menubar/table/keys/NameTypedAhead.h"
#include "menubar/table/keys/TypingAfterRefusedAdd.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "controls/fields/HVTaskFieldEditor.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVUndoManager.h"
#include "util/dates/Calendar.h"
#include "util/dates/HVCalendar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include "support/TestPaths.h"

namespace {

// Drives the menu-bar panel through its commands, key presses and drag events, and checks the task
// tree, the listed rows, the undo names, the refusals and the posted notifications that result. A
// test makes a PanelCommandsFixture, fills it with makeTree, then calls makePanel and, where the
// window has to be exposed, open. The helpers that read the table work only after makePanel, which
// sets the pointers they use. Delayed steps such as the search or the name editor come due when a
// test moves the manual clock with settle or advance. Drag tests add a DragDriver, and the key
// tables, the typing helpers and the drop marks are tested without a panel.
class PlacedPresenter : public FakePresenter
{
public:
    std::optional<QRect> itemGeometry() const override { return QRect(300, 0, 60, 22); }
};

// The panel as the launch makes it, over a small tree:
//   P ─ A ─ A1
//     └ B
//   T
//   U
class PanelCommandsFixture : public StatusItemFixture
{
public:
    PanelCommandsFixture()
    {
        makeStatusItemWith([this](StatusItemModel&) {
            auto p = std::make_unique<PlacedPresenter>();
            // Ownership leaves with the returned unique_ptr, and the fixture keeps a plain pointer
            // that is valid only as long as the new owner keeps the presenter.
            presenter = p.get();
            return p;
        });
        // The observer is registered without a particular name or sender, so the handler itself
        // picks out the names in kWatched. They are appended as they arrive, which lets a test
        // compare the order as well as the set.
        NotificationCenter::defaultCenter().addObserver(&observer, QString(), nullptr, [this](const Notification& n) {
            if (kWatched.contains(n.name))
                posted << n.name;
        });
    }
    // The order matters. The observer goes first because its handler writes to this object, and
    // the delegate is pointed back at the base fixture's panel before the controller is destroyed,
    // so that it never holds a pointer to a dead controller.
    ~PanelCommandsFixture() override
    {
        NotificationCenter::defaultCenter().removeObserver(&observer);
        delegate->setPanelController(&panel);
        controller.reset();
    }
    // An empty body makes the class concrete, so a plain TEST can create it as a local variable,
    // even a fresh one for each case of a loop. GoogleTest does not run SetUp or TearDown for such
    // an object, so the setup has to happen in constructors and helpers.
    void TestBody() override {}

    // A new task goes above its siblings, so the tasks are made from the bottom up: U, T, P, then
    // B, A and A1 give the listing P, A, A1, B, T, U. Several tests count on these six tasks.
    void makeTree()
    {
        u = makeTask(QStringLiteral("U"));
        t = makeTask(QStringLiteral("T"));
        p = makeTask(QStringLiteral("P"));
        b = makeTask(QStringLiteral("B"), p);
        a = makeTask(QStringLiteral("A"), p);
        a1 = makeTask(QStringLiteral("A1"), a);
        for (HVCDTask* each : {p, a, a1, b, t, u})
            each->setIsVisibleInMenuBar(true);
        save();
    }
    // Tasks that a test needs in the first listing are made and saved before this call. The plain
    // pointers set here refer to parts of the controller and are of no use once it is reset. The
    // closing settle lets the work started by building the panel finish.
    void makePanel()
    {
        controller = makeMenuBarPanelController(*delegate, [this] { return statusItemModel(); });
        delegate->setPanelController(controller.get());
        window = controller->window();
        content = controller->contentView();
        table = content->table();
        commands = &content->tableCommands();
        settle(0.3);
    }
    void open()
    {
        controller->openMainPanel();
        settle(0.05);
        // A failed ASSERT in a helper returns from the helper only. The calling test goes on, so
        // later failures may have their cause here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Lets `seconds` pass in small steps, running what falls due and the event loop.
    void settle(double seconds)
    {
        // The small tolerance makes the loop run once more at the end value: settle(0.3) takes
        // seven steps and moves the clock 0.35 s. Work due at exactly 0.3 s has therefore run when
        // it returns, and a test cannot use settle to stop just before a deadline.
        for (double done = 0; done < seconds + 1e-9; done += 0.05) {
            advance(0.05);
            turn();
            QCoreApplication::processEvents();
            turn();
        }
    }
    // Reads the rows from top to bottom as the table has them now, so tasks that are folded away,
    // filtered out by the search or archived are missing.
    QStringList listedNames() const
    {
        QStringList names;
        for (int row = 0; row < table->numberOfTaskRows(); ++row)
            names << table->taskAtRow(row)->taskName();
        return names;
    }
    // Gives -1 for a name that is not listed, and the first row when a name occurs twice. Rows
    // shift as tasks come and go, so the tests look them up again instead of keeping the number.
    int rowOf(const QString& name) const { return int(listedNames().indexOf(name)); }
    // The name has to be listed at this moment. Otherwise the row passed on is -1.
    void select(const QString& name) { table->selectRowIndexes({rowOf(name)}, false); }
    // Gives the task one finished hour. A task with recorded time of its own may not get subtasks,
    // which is what the refusal test uses it for.
    HVCDTiming* timed(HVCDTask* task)
    {
        HVCDTiming* timing = makeTiming(task, appTestDate(2017, 3, 14, 9), appTestDate(2017, 3, 14, 10));
        save();
        return timing;
    }
    // Empty also when the delegate has no undo manager, so a comparison fails with a readable text
    // instead of a crash.
    QString undoName() { return delegate->undoManager() ? delegate->undoManager()->undoActionName() : QString(); }

    // Owns the panel. The plain pointers below it are set by makePanel and end with this object.
    std::unique_ptr<AppMenuBarPanelController> controller;
    HVMenuBarPanel* window = nullptr;
    HVMenuBarPanelContentView* content = nullptr;
    HVMenuBarTableView* table = nullptr;
    HVMenuBarTableCommands* commands = nullptr;
    HVCDTask *p = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr, *t = nullptr, *u = nullptr;
    QObject observer;
    QStringList posted;
    const QStringList kWatched{MainWindowNotifications::ReloadDataSelectionSpecial,
                               MainWindowNotifications::ToggleDataDisplay,
                               PanelCommandNames::kReloadDatePickerTimeIntervalSelector,
                               MainWindowNotifications::TimeIntervalChanged};
};

} // namespace

// ---- Commands ---------------------------------------------------------------------------------

TEST(PanelCommands, AddTaskClearsTheSearchAndEditsTheNewNameAtTheTop)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    // The search keeps the ancestors of a match, so "A1" lists P and A as well. The filter has to
    // be in force before the command, or clearing it would prove nothing.
    QTest::keyClicks(f.content->searchField(), QStringLiteral("A1"));
    f.settle(0.4);
    ASSERT_EQ(f.listedNames(), QStringList({"P", "A", "A1"}));

    // The field is emptied at once, while the row and then its editor come later on the clock.
    // That is why the text is checked before any time passes and the list only after it.
    f.commands->addTask();
    EXPECT_TRUE(f.content->searchField()->text().isEmpty());
    f.settle(0.5);  // 0.3 s after the search is cleared, then 0.25 s
    EXPECT_TRUE(f.listedNames().contains(QStringLiteral("Untitled Task")));
    f.settle(0.3);  // the name edit 0.15 s later
    ASSERT_EQ(f.listedNames().value(0), "Untitled Task");
    EXPECT_EQ(f.undoName(), "Add Task");
    EXPECT_TRUE(f.commands->nameEditor().isEditing());
    EXPECT_EQ(f.table->selectedRow(), 0);

    // The typed name replaces the selected one; Return commits it as one undo step.
    HVTaskFieldEditor* editor = f.commands->nameEditor().editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "Untitled Task");
    QTest::keyClicks(editor, QStringLiteral("Write report"));
    QTest::keyClick(editor, Qt::Key_Return);
    f.settle(0.1);
    EXPECT_FALSE(f.commands->nameEditor().isEditing());
    EXPECT_EQ(f.listedNames().value(0), "Write report");
    // The rename is an undo step of its own on top of "Add Task", so the first undo takes back
    // just the name.
    EXPECT_EQ(f.undoName(), "Rename Task");
}

TEST(PanelCommands, SubtasksAreRefusedWithTheSoundWhereTheyMayNotGo)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.timed(f.u);
    HVCDTask* running = f.makeTask(QStringLiteral("R"));
    running->setIsVisibleInMenuBar(true);
    f.save();
    f.startTimer(running);
    f.makePanel();
    // Three different reasons for a refusal: A1 is already on the third tier, U has recorded time
    // and R has a running timer. T, on the first tier, and A, on the second, have none of these
    // and accept a subtask.
    const struct
    {
        const char* name;
        bool refused;
    } cases[] = {{"A1", true}, {"U", true}, {"R", true}, {"T", false}, {"A", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the count so that each case is judged by its own refusals: one for a refused add,
        // none for an accepted one.
        f.feedback.reset();
        const int before = int(HVCDTask::numberOfTasks_inContext(f.context()));
        const int row = f.rowOf(QString::fromLatin1(c.name));
        ASSERT_GE(row, 0);
        f.commands->addChildTaskToTaskAtRow(row);
        f.settle(0.2);
        EXPECT_EQ(f.feedback.refusalCount(), c.refused ? 1 : 0);
        // The count in the store shows that a refusal left nothing behind, not even an unlisted
        // task.
        EXPECT_EQ(int(HVCDTask::numberOfTasks_inContext(f.context())), before + (c.refused ? 0 : 1));
    }
    // The new subtask is listed right under its parent and its name is being edited.
    const int row = f.rowOf(QStringLiteral("T"));
    // The last case put a subtask under A, which is listed above T and so moved T down a row. T's
    // row is looked up again for that reason.
    EXPECT_EQ(f.listedNames().value(row + 1), "Untitled Subtask");
    EXPECT_EQ(f.undoName(), "Add Subtask");
}

TEST(PanelCommands, DeletingAsksFirstOnlyWhenArchivedSubtasksWouldGo)
{
    const struct
    {
        const char* what;
        int archived;  // archived children of the deleted task
        int answer;    // 0 Delete, 1 Cancel
        const char* message;
        const char* informative;
    } cases[] = {
        {"none archived", 0, 0, nullptr, nullptr},
        {"one archived", 1, 0, "You are about to delete an archived task",
         "Deleting this task will also delete one archived subtask. To display this task open the main window and "
         "select 'Show archived tasks' from the view menu."},
        {"three archived", 3, 0, "You are about to delete archived tasks",
         "Deleting this task will also delete 3 archived subtasks. To display these tasks open the main window and "
         "select 'Show archived tasks' from the view menu."},
        {"three archived, cancelled", 3, 1, "You are about to delete archived tasks", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanelCommandsFixture f;
        f.makeTree();
        // The archived children are not listed in the panel, so the alert is the only sign that
        // they would be deleted too.
        for (int i = 0; i < c.archived; ++i)
            f.makeTask(QStringLiteral("old %1").arg(i), f.t)->setIsArchived(true);
        f.save();
        f.makePanel();
        f.open();
        f.select(QStringLiteral("T"));
        // An answer is queued in each case, also in the one where no alert may appear. There it
        // stays unused, and the empty request list proves that nothing was asked.
        f.alerts.pushAnswer(c.answer);
        f.commands->deleteTaskAndDescendants();
        f.settle(0.1);
        if (!c.message) {
            EXPECT_TRUE(f.alerts.requests().isEmpty());
        } else {
            ASSERT_EQ(f.alerts.requests().size(), 1);
            const AlertRequest shown = f.alerts.lastRequest();
            EXPECT_EQ(shown.title, "Horavant");
            EXPECT_EQ(shown.buttons, QStringList({"Delete", "Cancel"}));
            EXPECT_EQ(shown.message, c.message);
            // The cancelled case leaves this text out, as the case with the same three archived
            // subtasks already compares it.
            if (c.informative) {
                EXPECT_EQ(shown.informativeText, c.informative);
            }
        }
        EXPECT_EQ(f.rowOf(QStringLiteral("T")) >= 0, c.answer == 1);
        // Deleting T takes its archived children along: with three of them there are 6 + 3 = 9
        // tasks, and 9 - 4 = 5 remain. Cancelling keeps all nine.
        EXPECT_EQ(int(HVCDTask::numberOfTasks_inContext(f.context())), c.answer == 1 ? 6 + c.archived : 5);
    }
}

TEST(PanelCommands, DeletingWithoutASelectionIsRefused)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    // Nothing is selected after makePanel, so each of the two commands refuses once and the six
    // tasks stay.
    f.commands->deleteTaskAndDescendants();
    f.commands->deleteTaskAndKeepDescendants();
    EXPECT_EQ(f.feedback.refusalCount(), 2);
    EXPECT_EQ(HVCDTask::numberOfTasks_inContext(f.context()), 6);
}

TEST(PanelCommands, DeletingATaskButKeepingItsSubtasksFromTheContextMenu)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    // Rows are 36 high, so adding 18 aims at a row's middle: A in row 1 gives y = 54. This holds
    // only while the list is not scrolled and no row is widened by a drag.
    QMenu* menu = f.table->menuForPoint(QPoint(40, f.rowOf(QStringLiteral("A")) * 36 + 18));
    ASSERT_NE(menu, nullptr);
    QAction* keep = nullptr;
    // The command sits in a submenu, so the search goes through the submenus and not through the
    // context menu's own actions.
    for (QMenu* submenu : menu->findChildren<QMenu*>())
        for (QAction* action : submenu->actions())
            if (action->text() == QStringLiteral("Delete Task, Keep Subtasks"))
                keep = action;
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(keep->isEnabled());
    keep->trigger();
    f.settle(0.1);
    EXPECT_EQ(f.a1->parentTask(), f.p) << "A's subtask moves up to A's parent";
    // Only A itself goes, which leaves five of the six tasks. A1 and B are still in the tree.
    EXPECT_EQ(int(HVCDTask::numberOfTasks_inContext(f.context())), 5);
    EXPECT_FALSE(f.listedNames().contains(QStringLiteral("A")));
}

TEST(PanelCommands, ArchivingTheSelectedTaskHidesItWithItsSubtasks)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.select(QStringLiteral("P"));
    // Archiving reaches the whole subtree, down to A1 two levels below the selected task, so four
    // of the six rows disappear.
    f.commands->archiveTask();
    f.settle(0.1);
    EXPECT_TRUE(f.p->isArchived());
    EXPECT_TRUE(f.a1->isArchived());
    EXPECT_EQ(f.listedNames(), QStringList({"T", "U"}));
    EXPECT_EQ(f.undoName(), "Archive Task");
}

TEST(PanelCommands, UnarchivingSubtasksListsThemAgainAndTheirParentOpensAndCloses)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    // Looks the cell up anew on each call, because archiving and folding change the rows. The
    // result is null when the row has no cell of this type, so the first use after a change is
    // checked before it is read.
    auto cellOf = [&f](const QString& name) {
        return dynamic_cast<HVMenuBarTableCellView*>(f.table->viewAtRow(f.rowOf(name), false));
    };
    f.select(QStringLiteral("P"));
    // The parent stays listed and only what lies below it is archived. With no regular child left,
    // its triangle has to go.
    f.commands->archiveSubtasks();
    f.settle(0.1);
    ASSERT_EQ(f.listedNames(), QStringList({"P", "T", "U"}));
    ASSERT_NE(cellOf(QStringLiteral("P")), nullptr);
    EXPECT_TRUE(cellOf(QStringLiteral("P"))->appliedState().disclosureHidden) << "nothing left to open";

    f.select(QStringLiteral("P"));
    f.commands->unarchiveSubtasks();
    f.settle(0.1);
    EXPECT_EQ(f.undoName(), "Unarchive Subtasks");
    EXPECT_EQ(f.listedNames(), QStringList({"P", "A", "B", "T", "U"})) << "A's own subtask stays folded";
    HVMenuBarTableCellView* parent = cellOf(QStringLiteral("P"));
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(parent->appliedState().disclosureHidden);
    // B is an idle leaf, so its timer button must be there again after its return to the list. An
    // idle parent would have none.
    EXPECT_FALSE(cellOf(QStringLiteral("B"))->appliedState().timerButtonHidden);
    // Left closes the parent and Right opens it again, from the keyboard.
    f.select(QStringLiteral("P"));
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_Left);
    f.settle(0.1);
    EXPECT_EQ(f.listedNames(), QStringList({"P", "T", "U"}));
    f.select(QStringLiteral("P"));
    QTest::keyClick(f.table, Qt::Key_Right);
    f.settle(0.1);
    EXPECT_EQ(f.listedNames(), QStringList({"P", "A", "B", "T", "U"}));

    // Folded, its subtasks archived: no row moves, yet the parent's triangle goes.
    QTest::keyClick(f.table, Qt::Key_Left);
    f.settle(0.1);
    ASSERT_EQ(f.listedNames(), QStringList({"P", "T", "U"}));
    // Establishes that the folded parent still has its triangle. Without this the last check would
    // pass even if archiving had not updated the cell.
    ASSERT_FALSE(cellOf(QStringLiteral("P"))->appliedState().disclosureHidden);
    f.select(QStringLiteral("P"));
    f.commands->archiveSubtasks();
    f.settle(0.1);
    EXPECT_TRUE(cellOf(QStringLiteral("P"))->appliedState().disclosureHidden);
}

TEST(PanelCommands, DuplicatingCopiesTheSubtasksByTheThreeBoxes)
{
    // The options are the check boxes of the context menu's duplicate submenu, set there and
    // then the command chosen from the same submenu.
    const struct
    {
        const char* what;
        // The order of the three values is colours, descriptions, include parent, as the case
        // names show: "no parent" has false in the last place.
        TaskListRules::DuplicateOptions options;
    } cases[] = {{"all boxes", {true, true, true}},
                 {"no parent", {true, true, false}},
                 {"no colours", {false, true, true}},
                 {"no descriptions", {true, false, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanelCommandsFixture f;
        f.makeTree();
        // The length is passed because the last byte is zero. A QByteArray made from the pointer
        // alone would stop before it and hold three bytes.
        f.p->setTaskColor(QByteArray("\x10\x20\x30\x00", 4));
        f.p->setTaskDescription(QStringLiteral("the parent"));
        f.a->setTaskColor(QByteArray("\x01\x02\x03\x00", 4));
        f.a->setTaskDescription(QStringLiteral("the child"));
        f.save();
        f.makePanel();
        f.open();
        // Opens the context menu on P's row and finds the duplicate submenu in it, or gives null
        // if there is no menu. P's row is worked out on each call, which matters once the copy has
        // been inserted above it.
        auto menuOfP = [&f] {
            QMenu* menu = f.table->menuForPoint(QPoint(40, f.rowOf(QStringLiteral("P")) * 36 + 18));
            return menu ? menu->findChild<QMenu*>(QStringLiteral("duplicateSubtasksMenu")) : nullptr;
        };
        QMenu* submenu = menuOfP();
        ASSERT_NE(submenu, nullptr);
        EXPECT_TRUE(submenu->menuAction()->isVisible());
        const struct
        {
            const char* name;
            bool on;
        } boxes[] = {{"duplicateTaskColorsCheckbox", c.options.colours},
                     {"duplicateTaskDescriptionsCheckbox", c.options.descriptions},
                     {"duplicateIncludeParentCheckbox", c.options.includeParent}};
        for (const auto& b : boxes) {
            auto* box = submenu->findChild<QCheckBox*>(QString::fromLatin1(b.name));
            ASSERT_NE(box, nullptr) << b.name;
            // Each case has a new fixture, so the boxes begin switched on no matter what the case
            // before chose. Clicking just the unwanted ones therefore gives the wanted
            // combination.
            EXPECT_TRUE(box->isChecked()) << b.name << " starts on";
            if (!b.on)
                box->click();
        }
        auto* command = submenu->findChild<QAction*>(QStringLiteral("newTaskWithDuplicateSubtasks"));
        ASSERT_NE(command, nullptr);
        command->trigger();
        f.settle(0.6);
        ASSERT_EQ(f.listedNames().value(0), "Untitled Task");
        EXPECT_TRUE(f.commands->nameEditor().isEditing());
        HVCDTask* copy = f.table->taskAtRow(0);
        // A new top task is made in every case. Including the parent decides only whether it takes
        // over P's description and colour, so each of these needs two boxes: the parent's and its
        // own.
        EXPECT_EQ(copy->taskDescription() == "the parent", c.options.includeParent && c.options.descriptions);
        EXPECT_EQ(copy->taskColor() == f.p->taskColor(), c.options.includeParent && c.options.colours);
        QStringList copied;
        // Sorting by view position makes the comparison independent of the order in which
        // descendants are returned. If sorting yields no list, the empty one makes the check below
        // fail without a crash.
        const QList<HVCDTask*> order =
            HVCDTask::sortArrayOfTasksByViewPosition(copy->getDescendantTasks(), f.context()).value_or(QList<HVCDTask*>());
        for (HVCDTask* each : order)
            copied << each->taskName();
        EXPECT_EQ(copied, QStringList({"A", "A1", "B"}));
        // value(0) gives null for an empty list, which the next check catches before the pointer
        // is used.
        HVCDTask* copyOfA = order.value(0);
        ASSERT_NE(copyOfA, nullptr);
        // For the subtasks the parent box plays no part: colours and descriptions follow their own
        // boxes alone.
        EXPECT_EQ(copyOfA->taskColor() == f.a->taskColor(), c.options.colours);
        EXPECT_EQ(copyOfA->taskDescription() == "the child", c.options.descriptions);
        // The copied subtasks are not marked visible in the menu bar, although the originals were.
        EXPECT_FALSE(copy->childTasks().first()->isVisibleInMenuBar());
        EXPECT_EQ(f.undoName(), "Duplicate Tasks");

        // The boxes keep what was chosen for the next time the menu opens.
        f.commands->nameEditor().endEditing();
        f.settle(0.1);
        // The copy now lies in row 0 and P has moved down to row 1, so the menu is asked for at
        // P's new place.
        QMenu* again = menuOfP();
        ASSERT_NE(again, nullptr);
        for (const auto& b : boxes) {
            auto* box = again->findChild<QCheckBox*>(QString::fromLatin1(b.name));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), b.on) << b.name;
        }
    }
}

// Depending on the window and the display, the command posts one, three or four notifications, and
// their order is part of what is checked.
TEST(PanelCommands, ShowInMainWindowSetsTheDefaultsAndPostsInOrder)
{
    const struct
    {
        const char* what;
        bool windowOpen;
        bool displayHidden;
        QStringList posted;
    } cases[] = {
        {"window closed", false, false, {"ReloadDataSelectionSpecial"}},
        {"window open", true, false,
         {"ReloadDataSelectionSpecial", "ReloadDatePickerTimeIntervalSelector", "TimeIntervalChanged"}},
        {"window open, display hidden", true, true,
         {"ReloadDataSelectionSpecial", "ToggleDataDisplay", "ReloadDatePickerTimeIntervalSelector",
          "TimeIntervalChanged"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PanelCommandsFixture f;
        f.makeTree();
        f.makePanel();
        f.open();
        if (c.windowOpen)
            f.delegate->openMainWindow();
        // The starting values differ from the expected results: display 1 has to become 0,
        // archived tasks have to become current ones, and a hidden display has to be shown again.
        // A command that left one of them alone would be noticed.
        f.defaults().setBool(c.displayHidden, QStringLiteral("HVDataDisplayHidden"));
        f.defaults().setInteger(1, QStringLiteral("HVSelectedDataDisplay"));
        HVUserDefaults2::setShowTasks(HVShowTasks::Archived);
        // Drops what building the panel or opening the window posted, so the list holds only the
        // command's own notifications.
        f.posted.clear();
        f.commands->showTaskOfRowInMainWindow(f.rowOf(QStringLiteral("A1")));
        EXPECT_EQ(f.posted, c.posted);
        // With the window closed, the command opens it. In that case only the reload of the
        // selection is posted.
        EXPECT_TRUE(f.delegate->mainWindowIsOpen());
        EXPECT_EQ(f.defaults().integerForKey(QStringLiteral("HVSelectedDataDisplay")), 0);
        EXPECT_FALSE(f.defaults().boolForKey(QStringLiteral("HVDataDisplayHidden")));
        EXPECT_EQ(HVUserDefaults2::showTasks(), HVShowTasks::Current);
        EXPECT_EQ(HVUserDefaults2::selectionState(), HVSelectionState::OneTask);
        EXPECT_EQ(HVUserDefaults2::selectedTaskInDataSelection(), f.a1->uuid());
        // The task is three levels down, so it also has to be made visible in the main window's
        // selection and not just be selected there.
        EXPECT_TRUE(f.a1->isVisibleInDataSelection());
    }
}

TEST(PanelCommands, TheMainWindowShowsThePeriodOnlyWhenTheTaskHasTimeOutsideIt)
{
    // The stored seconds decide, not their display texts: 150h 10m and 150h 40m both read
    // "150h" in the short form.
    const struct
    {
        const char* what;
        bool hasCell;
        double period;
        double total;
        bool allTime;
    } cases[] = {
        {"no cell", false, 3600, 7200, true},
        {"nothing in the period", true, 30, 7200, true},
        {"all of it in the period", true, 7200, 7200, true},
        {"more outside", true, 150 * 3600 + 600, 150 * 3600 + 2400, false},
    };
    // Without a cell there are no times to compare, and all time is shown. 30 seconds counts as
    // nothing in the period, and equal times mean nothing lies outside it. In the last case 542400
    // - 540600 = 1800 seconds lie outside, so the period is shown.
    for (const auto& c : cases)
        EXPECT_EQ(HVMenuBarTableCommands::showsAllTime(c.hasCell, c.period, c.total), c.allTime) << c.what;

    // A week period runs from the first day of the week for seven days.
    Calendar calendar = HVCalendar::hvCalendar();
    const QPair<qint64, qint64> week = HVMenuBarTableCommands::currentPeriodDays(1, 0, calendar);
    // The pair holds the first and the last day, both included, so seven days give a difference of
    // 6 and a single day gives 0.
    EXPECT_EQ(week.second - week.first, 6);
    const QPair<qint64, qint64> today = HVMenuBarTableCommands::currentPeriodDays(7, 0, calendar);
    EXPECT_EQ(today.first, today.second);
}

// ---- Renaming ---------------------------------------------------------------------------------

TEST(PanelCommands, ReturnOrADoubleClickOnARowEditsItsName)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    const struct
    {
        const char* what;
        const char* row;
        const char* typed;
    } cases[] = {{"Return", "T", "Taxes"}, {"double click", "U", "Utilities"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the count afresh so that the check at the end of the case covers only this
        // rename, which must not play the refusal sound.
        f.feedback.reset();
        f.select(QString::fromLatin1(c.row));
        f.table->setFocus();
        if (QLatin1String(c.what) == QLatin1String("Return")) {
            QTest::keyClick(f.table, Qt::Key_Return);
        } else {
            const QRect row = f.table->rectOfRow(f.rowOf(QString::fromLatin1(c.row)));
            // rectOfRow counts from the top of the whole list, while the mouse event needs a point
            // in the viewport. The scrolled-away height is subtracted to get from one to the
            // other.
            const QPoint onName(40, row.center().y() - f.table->visibleRect().top());
            QTest::mouseDClick(f.table->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
        }
        f.settle(0.1);
        ASSERT_TRUE(f.commands->nameEditor().isEditing());
        HVTaskFieldEditor* editor = f.commands->nameEditor().editor();
        // The old name is selected in full, so the first typed character replaces it.
        EXPECT_EQ(editor->selectedText(), QString::fromLatin1(c.row));
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        f.settle(0.1);
        EXPECT_FALSE(f.commands->nameEditor().isEditing());
        EXPECT_TRUE(f.listedNames().contains(QString::fromLatin1(c.typed)));
        EXPECT_EQ(f.undoName(), "Rename Task");
        EXPECT_EQ(f.feedback.refusalCount(), 0);
    }
    // Without a selected row Return is refused.
    f.table->selectRowIndexes({}, false);
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_Return);
    f.settle(0.1);
    EXPECT_FALSE(f.commands->nameEditor().isEditing());
    // The count was last cleared before the double click, which added none, so the one refusal
    // comes from Return with no selection.
    EXPECT_EQ(f.feedback.refusalCount(), 1);
}

TEST(PanelCommands, TheNameTypedAfterARefusedAddGoesNowhere)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    QLineEdit* field = f.content->searchField();
    const QStringList all = f.listedNames();
    // A1 is a third-tier task: Ctrl+N is refused, and the name typed at once is dropped with
    // one more refusal sound instead of searching the list down to nothing.
    f.select(QStringLiteral("A1"));
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_N, Qt::ControlModifier);
    f.settle(0.05);
    EXPECT_EQ(f.feedback.refusalCount(), 1);
    for (const QChar c : QStringLiteral("report")) {
        QTest::keyClick(f.table, c.toLatin1());
        // Only the clock moves between the six keys, 0.3 s each time. These gaps are shorter than
        // the pause that ends the dropping, so the word counts as one burst.
        f.advance(0.3);
    }
    f.settle(0.4);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(f.listedNames(), all);
    // One refusal for the add and one for the whole typed word. A sound for each of the six
    // letters would make seven.
    EXPECT_EQ(f.feedback.refusalCount(), 2);
    EXPECT_EQ(f.table->selectedTask(), f.a1);

    // After a pause typing searches again.
    f.advance(TypingAfterRefusedAdd::kPause);
    // The key is pressed in the table but its letter goes to the search field, the normal way in
    // which typing starts a search.
    QTest::keyClick(f.table, Qt::Key_B);
    f.settle(0.4);
    EXPECT_EQ(field->text(), "b");

    // Ctrl+N on A1 again, pressed in `where`, the search emptied first.
    const auto refuseAgainIn = [&](QWidget* where) {
        // The search for "b" hides A1. The field has to be emptied and the list given time to fill
        // again before A1 can be selected.
        field->clear();
        f.settle(0.4);
        f.select(QStringLiteral("A1"));
        where->setFocus();
        QTest::keyClick(where, Qt::Key_N, Qt::ControlModifier);
    };
    // Any other key ends the dropping at once.
    refuseAgainIn(f.table);
    // No time passes between the refusal and these keys, so it is the Down key and not the pause
    // that lets B reach the search.
    QTest::keyClick(f.table, Qt::Key_Down);
    QTest::keyClick(f.table, Qt::Key_B);
    f.settle(0.4);
    EXPECT_EQ(field->text(), "b");

    // The same from the search field, whose Ctrl+N goes to the table.
    refuseAgainIn(field);
    EXPECT_EQ(f.window->focusWidget(), f.table) << "the refused add leaves the keys with the table";
    QTest::keyClicks(f.table, QStringLiteral("draft"));
    f.settle(0.4);
    EXPECT_TRUE(field->text().isEmpty());
}

TEST(PanelCommands, TheNameTypedBeforeItsEditorOpensGoesIntoIt)
{
    // Ctrl+N makes the row and opens its editor some tenths of a second later; a name typed
    // at once went into the search field (the list narrowed to nothing) and its blank started
    // the selected task's timer.
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    const struct
    {
        const char* selected; // empty: none, a new task; else a subtask of it
        bool withReturn;
        const char* expectedName;
    } cases[] = {{"", true, "Tax plan"}, {"T", true, "Tax plan"}, {"U", false, "Tax plan"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        f.content->searchField()->clear();
        f.settle(0.4);
        const QString selected = QString::fromLatin1(c.selected);
        if (selected.isEmpty())
            f.table->selectRowIndexes({}, false);
        else
            f.select(selected);
        f.table->setFocus();
        // The count is remembered, not cleared, and compared after the edit: no key of the name
        // may cause a refusal.
        const int refusals = f.feedback.refusalCount();
        QTest::keyClick(f.table, Qt::Key_N, Qt::ControlModifier);
        // The slip at the end is deliberate. Backspace and "n" must correct the kept text to "Tax
        // plan" before any editor exists, and the blank must be kept as text and not start the
        // selected task's timer.
        QTest::keyClicks(f.table, QStringLiteral("Tax plam"));
        QTest::keyClick(f.table, Qt::Key_Backspace);
        QTest::keyClick(f.table, Qt::Key_N);
        if (c.withReturn)
            QTest::keyClick(f.table, Qt::Key_Return);
        // The clock has not moved since Ctrl+N, so the editor cannot have opened and all the keys
        // so far went to the table.
        ASSERT_FALSE(f.commands->nameEditor().isEditing()) << "typed before the editor opened";
        // Longer than the delays of adding a top-level task with a cleared search, 0.3 + 0.25 +
        // 0.15 = 0.7 s, so the editor has opened and received the kept text.
        f.settle(0.8);

        EXPECT_TRUE(f.content->searchField()->text().isEmpty());
        EXPECT_TRUE(f.running().isEmpty()) << "the blank started a timer";
        EXPECT_EQ(f.feedback.refusalCount(), refusals);
        const int row = f.table->selectedRow();
        ASSERT_GE(row, 0);
        HVCDTask* added = f.table->taskAtRow(row);
        ASSERT_NE(added, nullptr);
        // Only the cases that start from a selected task expect a parent. The null test turns a
        // missing parent into an empty name, which fails the comparison without a crash.
        if (!selected.isEmpty()) {
            EXPECT_EQ(added->parentTask() ? added->parentTask()->taskName() : QString(), selected);
        }
        if (c.withReturn) {
            EXPECT_FALSE(f.commands->nameEditor().isEditing());
            EXPECT_EQ(added->taskName(), QString::fromLatin1(c.expectedName));
            EXPECT_EQ(f.undoName(), "Rename Task");
            // A Return typed early commits the name as soon as the editor has it, and the keys
            // belong to the table again.
            EXPECT_EQ(f.window->focusWidget(), f.table);
        } else {
            // The edit goes on with the typed text in it.
            ASSERT_TRUE(f.commands->nameEditor().isEditing());
            HVTaskFieldEditor* editor = f.commands->nameEditor().editor();
            EXPECT_EQ(editor->text(), QString::fromLatin1(c.expectedName));
            // Nothing may be selected here. If the text were, the next typed letter would replace
            // what had been typed ahead.
            EXPECT_FALSE(editor->hasSelectedText());
            QTest::keyClick(editor, Qt::Key_Return);
            f.settle(0.1);
            EXPECT_EQ(added->taskName(), QString::fromLatin1(c.expectedName));
        }
    }

    // Once the editor is there, typing goes into it as always; after the edit the table
    // searches again.
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_B);
    f.settle(0.4);
    EXPECT_EQ(f.content->searchField()->text(), "b");
}

TEST(PanelNameTypedAhead, KeepsTextBackspaceAndReturnUntilAnotherKeyOrTheLimit)
{
    NameTypedAhead typed;
    // Puts the time after the text and makes the modifiers optional. The result tells whether the
    // key was kept for the coming editor; a false result leaves it to be handled as usual.
    const auto take = [&](int key, const QString& text, double at, Qt::KeyboardModifiers modifiers = {}) {
        return typed.take(key, modifiers, text, Date(at));
    };
    EXPECT_FALSE(take(Qt::Key_A, QStringLiteral("a"), 0)) << "nothing is on its way";
    typed.begin(Date(10));
    EXPECT_TRUE(take(Qt::Key_A, QStringLiteral("A"), 10.1, Qt::ShiftModifier));
    EXPECT_TRUE(take(Qt::Key_Space, QStringLiteral(" "), 10.2));
    // Shift belongs to typing a character, so a shifted key is kept as text. Control marks a
    // command and ends the collecting.
    EXPECT_TRUE(take(Qt::Key_Ampersand, QStringLiteral("&"), 10.3, Qt::ShiftModifier));
    EXPECT_TRUE(take(Qt::Key_X, QStringLiteral("x"), 10.4));
    EXPECT_TRUE(take(Qt::Key_Backspace, QString(), 10.5));
    EXPECT_FALSE(take(Qt::Key_Z, QStringLiteral("\x1a"), 10.6, Qt::ControlModifier)) << "a command ends it";
    EXPECT_FALSE(typed.isActive(Date(10.7)));
    // Before the command the kept text was "A &", the x having been taken back by Backspace.
    // Ending by another key discards it all, so the editor would get nothing.
    EXPECT_EQ(typed.finish().text, QString()) << "ended: nothing for the editor";

    typed.begin(Date(20));
    EXPECT_TRUE(take(Qt::Key_B, QStringLiteral("b"), 20.1));
    EXPECT_TRUE(take(Qt::Key_Return, QStringLiteral("\r"), 20.2));
    // Return closes the name but does not discard it: the c is not taken, yet "b" and the Return
    // are still there for the editor. finish hands them over and ends the collecting.
    EXPECT_FALSE(take(Qt::Key_C, QStringLiteral("c"), 20.3)) << "the name ended with Return";
    NameTypedAhead::Typed kept = typed.finish();
    EXPECT_EQ(kept.text, "b");
    EXPECT_TRUE(kept.returnPressed);
    EXPECT_FALSE(typed.isActive(Date(20.4)));

    typed.begin(Date(30));
    // The limit counts from begin and is itself outside: a key 0.01 s before it is kept, one
    // exactly at it is not.
    EXPECT_TRUE(take(Qt::Key_D, QStringLiteral("d"), 30 + NameTypedAhead::kLimit - 0.01));
    EXPECT_FALSE(take(Qt::Key_E, QStringLiteral("e"), 30 + NameTypedAhead::kLimit)) << "no editor came in time";
    typed.begin(Date(40));
    EXPECT_FALSE(take(Qt::Key_Down, QString(), 40.1));
    EXPECT_FALSE(take(Qt::Key_F, QStringLiteral("f"), 40.2)) << "another key ended it";
}

TEST(PanelTypingAfterRefusedAdd, DropsABurstAndEndsWithAPause)
{
    using V = TypingAfterRefusedAdd::Verdict;
    TypingAfterRefusedAdd typing;
    EXPECT_EQ(typing.typed(Date(0)), V::Search);
    typing.addRefused(Date(10));
    EXPECT_EQ(typing.typed(Date(11)), V::DropWithSound);
    EXPECT_EQ(typing.typed(Date(12.5)), V::Drop);
    // 4.25 s after the refusal but only 1.75 s after the previous key, so the burst goes on. Only
    // the first key of a burst gets the sound.
    EXPECT_EQ(typing.typed(Date(14.25)), V::Drop) << "the pause counts from the last keystroke";
    // A gap of exactly kPause is enough to end the burst. The next key comes just 0.25 s later and
    // still searches, so the end is final until another add is refused.
    EXPECT_EQ(typing.typed(Date(14.25 + TypingAfterRefusedAdd::kPause)), V::Search);
    EXPECT_EQ(typing.typed(Date(14.5 + TypingAfterRefusedAdd::kPause)), V::Search);
    typing.addRefused(Date(100));
    // Input of another kind ends the dropping without any pause: 0.1 s after the refusal typing
    // already searches.
    typing.otherInput();
    EXPECT_EQ(typing.typed(Date(100.1)), V::Search);
}

// ---- Search field keys ------------------------------------------------------------------------

TEST(PanelSearchKeys, ReturnSelectsTheDeepestRowOfTheFirstRisingRun)
{
    // The run goes on while each tier is deeper than the one before. In 1, 2, 3, 1 it ends at row
    // 2. The footer's 5 is larger than any tier here but never counts, so 1, 2, 5 gives row 1, and
    // a list with only the footer, or an empty one, gives -1.
    const struct
    {
        QList<int> tiers;  // the footer is 5
        int row;
    } cases[] = {
        {{1, 2, 3, 1, 5}, 2}, {{1, 1, 5}, 0}, {{1, 2, 5}, 1}, {{1, 5}, 0}, {{5}, -1}, {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarSearchFieldKeys::firstLeafRow(c.tiers), c.row) << c.tiers.size();
}

TEST(PanelSearchKeys, KeyTable)
{
    using A = SearchFieldKeyAction;
    // The row count decides only for Return, where two rows are enough and one is not. The keypad
    // modifier makes no difference to Enter. With Ctrl, editing keys such as V and A stay with the
    // field, while N and Down go to the table.
    const struct
    {
        int key;
        Qt::KeyboardModifiers mods;
        int rows;
        A action;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 3, A::Return},
        {Qt::Key_Enter, Qt::KeypadModifier, 2, A::Return},
        {Qt::Key_Return, Qt::NoModifier, 1, A::Text},  // fewer than two rows: the field's own action
        {Qt::Key_Return, Qt::NoModifier, 0, A::Text},
        {Qt::Key_Tab, Qt::NoModifier, 0, A::Tab},
        {Qt::Key_Up, Qt::NoModifier, 3, A::TableSelection},
        {Qt::Key_Down, Qt::NoModifier, 3, A::TableSelection},
        {Qt::Key_Home, Qt::NoModifier, 3, A::ScrollToBeginning},
        {Qt::Key_End, Qt::NoModifier, 3, A::ScrollToEnd},
        {Qt::Key_PageUp, Qt::NoModifier, 3, A::PageUp},
        {Qt::Key_PageDown, Qt::NoModifier, 3, A::PageDown},
        {Qt::Key_Left, Qt::NoModifier, 3, A::Text},
        {Qt::Key_Backspace, Qt::NoModifier, 3, A::Text},
        {Qt::Key_X, Qt::NoModifier, 3, A::Text},
        {Qt::Key_N, Qt::ControlModifier, 3, A::ToTable},
        {Qt::Key_Down, Qt::ControlModifier, 3, A::ToTable},
        {Qt::Key_V, Qt::ControlModifier, 3, A::Text},
        {Qt::Key_A, Qt::ControlModifier, 3, A::Text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarSearchFieldKeys::actionFor(c.key, c.mods, c.rows), c.action) << c.key;
}

TEST(PanelSearchKeys, TypingDownReturnThenCtrlNAndANameOffscreen)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    QLineEdit* field = f.content->searchField();
    field->setFocus();
    // A1 matches as well as A, and P is kept as their ancestor, which gives a list with one rising
    // run for Return to follow.
    QTest::keyClicks(field, QStringLiteral("A"));
    f.settle(0.4);
    ASSERT_EQ(f.listedNames(), QStringList({"P", "A", "A1"}));

    // Down moves the table's selection while the field keeps the focus.
    QTest::keyClick(field, Qt::Key_Down);
    f.settle(0.05);
    EXPECT_EQ(f.table->selectedRow(), 0);
    EXPECT_TRUE(field->hasFocus());
    // Return selects the first leaf row (P, A, A1: row 2) and hands the focus to the table.
    QTest::keyClick(field, Qt::Key_Return);
    f.settle(0.05);
    EXPECT_EQ(f.table->selectedRow(), 2);
    EXPECT_EQ(f.table->selectedTask(), f.a1);
    ASSERT_NE(f.table->rowHighlightView(), nullptr);
    EXPECT_TRUE(f.table->rowHighlightView()->isVisible());

    // Ctrl+N in the field acts on the table as if it had the focus: A1 is a third-tier task,
    // so its subtask is refused with the sound.
    field->setFocus();
    f.feedback.reset();
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    f.settle(0.05);
    EXPECT_EQ(f.feedback.refusalCount(), 1);

    // On a top-level leaf Ctrl+N adds its subtask and edits its name.
    field->clear();
    // The whole list has to be back before T can be selected, as the search for "A" had removed
    // it.
    f.settle(0.4);
    f.select(QStringLiteral("T"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    f.settle(0.3);
    ASSERT_TRUE(f.commands->nameEditor().isEditing());
    HVTaskFieldEditor* editor = f.commands->nameEditor().editor();
    // A capital begins with a bare Shift press, which the editor leaves to its parents: the
    // table must not take the focus (and end the edit) for it. The panel's own focus widget is
    // watched, which does not depend on the window being the active one.
    QWidget* panelWindow = editor->window();
    ASSERT_EQ(panelWindow->focusWidget(), editor);
    QTest::keyPress(editor, Qt::Key_Shift, Qt::ShiftModifier);
    f.settle(0.05);
    ASSERT_EQ(panelWindow->focusWidget(), editor);
    ASSERT_TRUE(f.commands->nameEditor().isEditing());
    QTest::keyRelease(editor, Qt::Key_Shift);
    QTest::keyClicks(editor, QStringLiteral("Draft"));
    QTest::keyClick(editor, Qt::Key_Return);
    f.settle(0.1);
    // Checks the list and the tree separately: the row right below T carries the new name, and the
    // task is T's child in the model.
    EXPECT_EQ(f.listedNames().value(f.rowOf(QStringLiteral("T")) + 1), "Draft");
    EXPECT_EQ(f.t->childTasks().first()->taskName(), "Draft");
}

// ---- Drag and drop ----------------------------------------------------------------------------

namespace {

// Drag events as the table receives them from its own drag.
struct DragDriver
{
    PanelCommandsFixture& f;
    // The driver holds the data because the enter, move and drop events all point to this one
    // object, which has to outlive them.
    QMimeData data;

    // Follows the order of a real drag: the rows are written into the data, the session begins,
    // and the enter event arrives before any move. The source test is replaced because events made
    // by hand have no source widget, and the table would otherwise not know the drag as its own.
    DragDriver(PanelCommandsFixture& fixture, int draggedRow) : f(fixture)
    {
        f.content->tableDelegate().dragDrop().sourceIsTable = [](const QDropEvent*) { return true; };
        f.content->tableDelegate().writeRows(*f.table, {draggedRow}, &data);
        f.content->tableDelegate().draggingSessionWillBegin(*f.table, QPoint(), {draggedRow});
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.table->viewport(), &enter);
    }
    // A point in the viewport on row `row` (its middle) or above it (its top edge).
    QPoint pointOn(int row) const
    {
        // The row's rectangle is measured from the top of the list, so the scrolled height is
        // subtracted to get a viewport point. It is read on each call, since an open gap changes
        // the rows' heights.
        const QRect rect = f.table->rectOfRow(row);
        return QPoint(rect.center().x(), rect.center().y() - f.table->visibleRect().top());
    }
    QPoint pointAbove(int row) const
    {
        const QRect rect = f.table->rectOfRow(row);
        // Two pixels below the row's top edge still counts as the gap above the row and not as the
        // row itself.
        return QPoint(rect.center().x(), rect.top() + 2 - f.table->visibleRect().top());
    }
    bool move(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragMoveEvent event(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(f.table->viewport(), &event);
        // Acceptance of the move event is the table's answer whether a drop would be allowed at
        // this point.
        return event.isAccepted();
    }
    // Whether the table took the drop.
    bool drop(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDropEvent event(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(f.table->viewport(), &event);
        // The answer comes from the drop handler's own record, not from the event's accepted flag.
        return f.content->tableDelegate().dragDrop().lastDropTaken();
    }
};

} // namespace

TEST(PanelDragDrop, HoveringShowsTheLabelAndTheTargetAndDropsNest)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    const int uRow = f.rowOf(QStringLiteral("U"));
    const int tRow = f.rowOf(QStringLiteral("T"));
    DragDriver drag(f, uRow);
    HVMenuBarTableDragDrop& dd = f.content->tableDelegate().dragDrop();

    // On a top-level leaf: make a subtask, Ctrl merges.
    EXPECT_TRUE(drag.move(drag.pointOn(tRow)));
    EXPECT_TRUE(dd.pointerLabelShown());
    EXPECT_EQ(dd.pointerLabelText(), "Make subtask\n(Press Ctrl to merge)");
    // A window of its own (above the drag's image of the row), 123 × 52 or as large as the
    // font needs.
    EXPECT_TRUE(dd.pointerLabel()->isWindow());
    EXPECT_EQ(dd.pointerLabel()->size(),
              HVDragPointerLabel::sizeFor(dd.pointerLabelText(), QSize(123, 52)));
    EXPECT_TRUE(dd.dropTargetShown());
    // T is a first-tier task, and the mark follows the tier of the row under the pointer, not that
    // of the dragged one.
    EXPECT_EQ(dd.dropTargetView()->dropTargetRowTier(), 1);
    EXPECT_FALSE(dd.dropTargetView()->merge());
    // The label's hot spot (15, 15) lies on the pointer.
    const QPoint pointer = f.table->viewport()->mapToGlobal(drag.pointOn(tRow));
    EXPECT_EQ(dd.pointerLabel()->pos(), pointer - QPoint(15, 15));
    // A picture of the hovered panel for a person to look at.
    f.window->grab().save(hvtest::artifactsDir() + QStringLiteral("/panel-drag-make-subtask.png"));

    // Same point, different modifier: the label and the mark have to change without the pointer
    // moving to another row.
    EXPECT_TRUE(drag.move(drag.pointOn(tRow), Qt::AltModifier));
    EXPECT_EQ(dd.pointerLabelText(), "Merge tasks");
    EXPECT_TRUE(dd.dropTargetView()->merge());
    f.window->grab().save(hvtest::artifactsDir() + QStringLiteral("/panel-drag-merge.png"));

    // Above a row: the gap opens there and the row above is marked.
    const int bRow = f.rowOf(QStringLiteral("B"));
    EXPECT_TRUE(drag.move(drag.pointAbove(bRow)));
    EXPECT_FALSE(dd.pointerLabelShown());
    EXPECT_FALSE(dd.dropTargetShown());
    EXPECT_EQ(f.content->tableDelegate().wideRow(), bRow);
    // An ordinary row is 36 high, so the gap above B takes 48 - 36 = 12 more.
    EXPECT_EQ(f.table->rectOfRow(bRow).height(), 48);
    auto* above = dynamic_cast<HVMenuBarTableRowView*>(f.table->rowWidgetAtRow(bRow - 1, false));
    // The same pointer is used again after the gap has closed, to see that the mark was taken off
    // this very row.
    ASSERT_NE(above, nullptr);
    EXPECT_TRUE(above->aboveWideRow());

    // Back on T, the gap closes; the drop makes U a subtask of T.
    EXPECT_TRUE(drag.move(drag.pointOn(tRow)));
    EXPECT_EQ(f.content->tableDelegate().wideRow(), HVMenuBarTableViewDelegate::kNoWideRow);
    EXPECT_EQ(f.table->rectOfRow(bRow).height(), 36);
    EXPECT_FALSE(above->aboveWideRow());
    EXPECT_TRUE(drag.drop(drag.pointOn(tRow)));
    EXPECT_EQ(f.u->parentTask(), f.t);
    EXPECT_EQ(f.undoName(), "Rearrange Task");
    EXPECT_FALSE(dd.pointerLabelShown());
}

TEST(PanelDragDrop, ADropWhoseRulesFailChangesNothingAndIsRefused)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    const int tRow = f.rowOf(QStringLiteral("T"));
    DragDriver drag(f, f.rowOf(QStringLiteral("U")));
    // While hovering, U and T are both leaves, so the merge is accepted. This must succeed first,
    // or the refusal below would not come from the change made in between.
    ASSERT_TRUE(drag.move(drag.pointOn(tRow), Qt::AltModifier));  // a merge while hovering
    // T gets a subtask before the drop: a leaf and a parent never merge.
    f.makeTask(QStringLiteral("T1"), f.t);
    f.save();
    // The tree has changed since the last move event, so the drop has to check the rules again and
    // may not rely on the earlier answer. U is then neither merged away nor moved.
    EXPECT_FALSE(drag.drop(drag.pointOn(tRow), Qt::AltModifier));
    EXPECT_FALSE(f.u->isDeleted());
    EXPECT_EQ(f.u->parentTask(), nullptr);
    EXPECT_FALSE(f.content->tableDelegate().dragDrop().dropTargetShown());
}

TEST(PanelDragDrop, DragsDuringASearchDoNotStart)
{
    PanelCommandsFixture f;
    f.makeTree();
    f.makePanel();
    f.open();
    QTest::keyClicks(f.content->searchField(), QStringLiteral("T"));
    f.settle(0.4);
    QMimeData data;
    // Row 0 exists in the filtered list, so the refusal is due to the search and not to a bad row.
    // The data must stay without the drop format as well, or a target could still take it for a
    // dragged row.
    EXPECT_FALSE(f.content->tableDelegate().writeRows(*f.table, {0}, &data));
    EXPECT_FALSE(data.hasFormat(MenuBarPanelNames::kDropType));
}

TEST(PanelDragDrop, DropTargetMarksFollowTheTierAndTheMergeLook)
{
    using Image = HVMenuBarRowDropTargetView::Image;
    // The expected positions are measured up from the bottom edge of the view. With a height of 72
    // the first tier's fill starts at 72 - 30 = 42 and its image at 72 - 1 - 28 = 43.
    const int h = 72;
    const struct
    {
        int tier;
        bool merge;
        std::optional<QRect> fill;
        Image image;
        QPoint origin;
    } cases[] = {
        {1, true, QRect(0, h - 30, 30, 25), Image::Merge, QPoint(1, h - 1 - 28)},
        {1, false, std::nullopt, Image::Arrow, QPoint(22, h - 1 - 28)},
        {2, true, QRect(16, h - 30, 46, 25), Image::Merge, QPoint(17, h - 28)},
        {2, false, std::nullopt, Image::Arrow, QPoint(25, h - 1 - 28)},
        {3, true, QRect(31, h - 30, 46, 25), Image::Merge, QPoint(32, h - 28)},
        {3, false, std::nullopt, Image::None, QPoint()},
    };
    for (const auto& c : cases) {
        // Packs the case into one number for the failure message: 21 is the second tier with
        // merge, 20 the same tier without it.
        SCOPED_TRACE(c.tier * 10 + int(c.merge));
        const auto marks = HVMenuBarRowDropTargetView::marksFor(c.tier, c.merge, h);
        EXPECT_EQ(marks.fill, c.fill);
        EXPECT_EQ(marks.image, c.image);
        // Without an image its origin has no meaning. That is the third tier without a merge,
        // where a subtask would lie too deep and no arrow is drawn.
        if (c.image != Image::None) {
            EXPECT_EQ(marks.imageOrigin, c.origin);
        }
    }
}
