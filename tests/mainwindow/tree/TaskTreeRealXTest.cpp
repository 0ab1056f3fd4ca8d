// The task tree on a real X server (Xvfb, started by the test): a real click on a row's
// selection box, a Shift-click that extends the selection, a click that selects a row and
// places the highlight, checked in the tasks' flags and at a few pixels, and saved as a
// screenshot under the build folder's test-artifacts/ for a person to look at; and a real
// drag of one task onto another, whose label beside the pointer shows above the drag's image
// of the row.
#include "MainWindowTestSupport.h"

#include "controls/fields/HVTaskFieldEditor.h"
#include "support/RealDragSupport.h"
#include "support/RealXWaits.h"
#include "support/XvfbSession.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowHighlightView.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/cells/HVTaskSelectionButton.h"

#include "app/tasklists/TaskListRules.h"
#include "controls/drag/HVDragPointerLabel.h"
#include "model/records/HVUserDefaults2.h"
#include "util/colours/HVColorManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include "support/TestPaths.h"

namespace {

TEST(TaskTreeOnRealX, SelectsExtendsHighlightsAndLooks)
{
    XvfbSession session(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("TaskTreeOnRealXChild.DISABLED_SelectExtendHighlightAndLook")));
}

TEST(TaskTreeOnRealX, ARealDragShowsItsLabelAboveTheDraggedRowAndNests)
{
    XvfbSession session(QStringLiteral("1280x800x24"));
    ASSERT_TRUE(session.started()) << session.error().toStdString();
    EXPECT_TRUE(session.childTestPasses(QStringLiteral("TaskTreeOnRealXChild.DISABLED_DragLabelAndNest")));
}

// Counts the mouse button releases the application takes while it lives.
class ReleaseCounter : public QObject
{
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    ~ReleaseCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A release reaches the window first, then the widget under the pointer.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            ++count;
        return false;
    }
};

// The child: real fonts on the display the session started.
class TaskTreeOnRealXChild : public MainWindowFixture
{
protected:
    TaskTreeOnRealXChild() { TextMeasurer::setShared(nullptr); }
    void SetUp() override
    {
        ASSERT_TRUE(XvfbSession::isChild()) << "runs only on the display a session started";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    // The tree of makeTree with five more top-level tasks, in the main window on the screen:
    // controller, window, tasks and table are set.
    ::testing::AssertionResult openWithProjects()
    {
        makeTree();
        alpha1->setIsVisibleInDataSelection(true);
        for (int i = 1; i <= 5; ++i)
            makeTask(QStringLiteral("Project %1").arg(i));
        HVCDTask::deselectAllTasks_inContext(context());
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        save();
        scheduler().runDue();
        controller = openMainWindow();
        if (!controller)
            return ::testing::AssertionFailure() << "the main window did not open";
        window = controller->window();
        tasks = controller->tasksArrayController();
        table = controller->dataSelectionTableView();
        window->setGeometry(40, 40, 1100, 600);
        if (!QTest::qWaitForWindowExposed(window, hvtest::kRealXPatienceMs))
            return ::testing::AssertionFailure() << "the main window never showed";
        window->activateWindow();
        if (!pumpUntil([&] { return window->isActiveWindow(); }))
            return ::testing::AssertionFailure() << "the main window took no focus";
        return ::testing::AssertionSuccess();
    }

    HVMainWindowController* controller = nullptr;
    HVWindow* window = nullptr;
    HVTasksArrayController* tasks = nullptr;
    HVDataSelectionTableView* table = nullptr;
};

TEST_F(TaskTreeOnRealXChild, DISABLED_SelectExtendHighlightAndLook)
{
    ASSERT_TRUE(openWithProjects());
    // Projects 5 to 1, Beta, Alpha, Alpha 1.
    ASSERT_EQ(tasks->arrangedObjects().size(), 8);
    auto box = [&](int row) {
        auto* cell = qobject_cast<HVDataSelectionTableCellView*>(table->viewAtRow(row, false));
        return cell ? cell->taskSelectionButton() : nullptr;
    };
    auto task = [&](int row) { return tasks->arrangedObjects().at(row); };

    // A real click on the box of row 1 selects that task alone.
    ASSERT_NE(box(1), nullptr);
    ASSERT_TRUE(XvfbSession::clickAt(box(1)->mapToGlobal(box(1)->rect().center())))
        << "xdotool failed; install the xdotool package (scripts/setup.sh)";
    ASSERT_TRUE(pumpUntil([&] { return task(1)->taskIsSelected(); }));
    // Shift-click on the box of row 4: rows 2 and 3 join.
    ASSERT_TRUE(XvfbSession::clickAt(box(4)->mapToGlobal(box(4)->rect().center()), 1, QStringLiteral("shift")));
    ASSERT_TRUE(pumpUntil([&] { return task(4)->taskIsSelected(); }));
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(task(row)->taskIsSelected()) << row;
    EXPECT_FALSE(task(0)->taskIsSelected());
    EXPECT_FALSE(task(5)->taskIsSelected());
    // A click on row 3's name selects the row: the highlight goes over it, drawn selected.
    const QPoint row3 = table->viewport()->mapToGlobal(table->mapFromContent(QPoint(200, 3 * 26 + 13)));
    ASSERT_TRUE(XvfbSession::clickAt(row3));
    ASSERT_TRUE(pumpUntil([&] { return table->selectedRow() == 3 && table->highlightShown(); }));
    EXPECT_EQ(table->selectedTask(), task(3));
    EXPECT_TRUE(table->rowHighlightView()->rowSelected());
    const QImage shot = hvtest::grabSettledScreen();
    const QString folder = hvtest::artifactsDir();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/tasktree-realx.png")));

    // Pixels: a selected row shows the tier colour right of its name, an unselected one
    // does not; the highlight's frame runs along the selected row's top.
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](int row, int x, int dy) {
        const QPoint local = table->mapFromContent(QPoint(x, row * 26 + dy));
        return shot.pixelColor(table->viewport()->mapToGlobal(local) * ratio);
    };
    const QColor tier1 = HVColorManager::sharedColorManager().dataSelectionTier1Color();
    const int right = table->viewport()->width() - 30;
    EXPECT_EQ(pixel(2, right, 13).rgb(), tier1.rgb()) << pixel(2, right, 13).name().toStdString();
    EXPECT_NE(pixel(5, right, 13).rgb(), tier1.rgb());
    const QColor frame = HVDataSelectionRowHighlightView::frameColor(true);
    const QColor top = pixel(3, right, 1);
    EXPECT_LE(std::abs(top.blue() - frame.blue()) + std::abs(top.red() - frame.red()), 60)
        << top.name().toStdString();

    // A real double click on row 3's name edits it: the typed keys reach the name's editor.
    // The click above is long over (the clock moves on), so both clicks of the pair count:
    // on an X server the second comes as a double-click event only.
    clock().advance(0.35);
    turn();
    HVCDTask* renamed = task(3);
    ReleaseCounter releases;
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("mousemove"), QString::number(row3.x()), QString::number(row3.y()),
                         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("1")}));
    HVTaskTextField* field = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        turn();
        field = table->nameFieldOfRow(3);
        return field && field->isEditing() && QApplication::focusWidget() == field->fieldEditor();
    })) << "focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Both clicks have reached the program (their releases), and what they set off has run.
    ASSERT_TRUE(hvtest::waitFor("the second click's release", [&] { return releases.count >= 2; }));
    turn();
    ASSERT_TRUE(field->isEditing()) << "the editing outlasts the clicks";
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Plan")}));
    ASSERT_TRUE(pumpUntil([&] { return field->fieldEditor() && field->fieldEditor()->text() == QStringLiteral("Plan"); }))
        << (field->fieldEditor() ? field->fieldEditor()->text().toStdString() : std::string("no editor"));
    ASSERT_TRUE(XvfbSession::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(pumpUntil([&] { return renamed->taskName() == QStringLiteral("Plan"); }));
}

TEST_F(TaskTreeOnRealXChild, DISABLED_DragLabelAndNest)
{
    ASSERT_TRUE(openWithProjects());
    HVDataSelectionTableViewDelegate* treeDelegate = controller->dataSelectionDelegate();
    ASSERT_NE(treeDelegate, nullptr);
    auto rowOf = [&](const QString& name) {
        const QList<HVCDTask*>& arranged = tasks->arrangedObjects();
        for (int row = 0; row < arranged.size(); ++row)
            if (arranged.at(row)->taskName() == name)
                return row;
        return -1;
    };
    auto centreOf = [&](int row) { return table->viewport()->mapToGlobal(table->mapFromContent(QPoint(200, row * 26 + 13))); };
    // "Project 1" (no time) onto the middle of "Beta" (no time): it becomes Beta's subtask.
    HVCDTask* project1 = tasks->arrangedObjects().at(rowOf(QStringLiteral("Project 1")));
    const QPoint from = centreOf(rowOf(QStringLiteral("Project 1")));
    const QPoint to = centreOf(rowOf(QStringLiteral("Beta")));

    // The label is looked at once the pointer is on Beta and the label has followed it; the
    // button is released after that look.
    DragLabelWatch watch([&] { return treeDelegate->dragLabel(); }, [&] { return treeDelegate->dragLabelText(); },
                         [&] { return window->frameGeometry(); }, QStringLiteral("tasktree-realx-drag-label.png"),
                         [&] { return QCursor::pos() == to; },
                         [](QWidget* label) {
                             return QCursor::pos() - label->mapToGlobal(QPoint(0, 0)) == HVDragPointerLabel::kHotSpot;
                         });
    RealDrag drag(from, to, [&] { return watch.seen; });
    ASSERT_TRUE(drag.start()) << "xdotool is missing; install it (scripts/setup.sh)";
    EXPECT_TRUE(pumpUntil(
        [&] {
            return drag.finished() && project1->parentTask() &&
                   project1->parentTask()->taskName() == QStringLiteral("Beta");
        },
        hvtest::kRealXPatienceMs * 2))
        << "waited for the drop to nest Project 1 under Beta: " << drag.error().toStdString();
    watch.stop();
    EXPECT_EQ(drag.error(), QString());
    EXPECT_TRUE(watch.seen) << "the pointer's label never showed over Beta with its hot spot on the pointer; the "
                               "pointer lay at "
                            << watch.pointerInLabel.x() << "," << watch.pointerInLabel.y() << " in it";
    EXPECT_EQ(watch.labelText, TaskListNames::kMakeSubtaskOrMergeLabel);
    EXPECT_LT(watch.boxOnScreen.lightness(), 170) << "the label is hidden: " << watch.boxOnScreen.name().toStdString();
    EXPECT_EQ(treeDelegate->dragLabelText(), QString()) << "the label goes with the drag";
}

} // namespace
