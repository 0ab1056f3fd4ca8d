// Drag and drop in the task tree, with drag events sent to the tree as a drag of its own
// rows would send them: what a drag carries, where the gap opens and the markers go for
// each kind of target, what a drop does, and that a drop which changes nothing is
// refused so the drag cleans up. Also the keys that add and delete a subtask in the
// opened main window.
#include "MainWindowTestSupport.h"

#include "mainwindow/tree/HVDataSelectionTableRowModel.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/tree/commands/HVDataSelectionTableCommands.h"
#include "mainwindow/tree/decorations/HVDataSelectionDecorations.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetTitlebarView.h"
#include "mainwindow/tree/decorations/HVDataSelectionRowDropTargetView.h"
#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"

#include "app/tasklists/TaskListRules.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "controls/buttons/HVSegmentedControl.h"
#include "model/store/HVUndoManager.h"
#include "model/records/HVUserDefaults2.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include "support/TestPaths.h"

namespace {

// The tree as the drag's source sees it: drops name it as their source.
class DragTable : public HVDataSelectionTableView
{
public:
    using HVDataSelectionTableView::HVDataSelectionTableView;
    QObject* dragSource(const QDropEvent*) const override { return const_cast<DragTable*>(this); }
};

class TaskTreeDragTest : public TaskTreeFixture
{
protected:
    // Rows: 0 Alpha > 1 Alpha 1 > 2 Alpha 1 a; 3 Beta; 4 Gamma (with time); 5 Delta > 6 Delta 1;
    // the footer is row 7. Everything shown, nothing selected, state 2.
    void build()
    {
        delta = makeTask(QStringLiteral("Delta"));
        delta1 = makeTask(QStringLiteral("Delta 1"), delta);
        gamma = makeTask(QStringLiteral("Gamma"));
        makeTiming(gamma, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10));
        beta = makeTask(QStringLiteral("Beta"));
        alpha = makeTask(QStringLiteral("Alpha"));
        alpha1 = makeTask(QStringLiteral("Alpha 1"), alpha);
        alpha1a = makeTask(QStringLiteral("Alpha 1 a"), alpha1);
        for (HVCDTask* t : {delta1, alpha1, alpha1a})
            t->setIsVisibleInDataSelection(true);
        HVCDTask::deselectAllTasks_inContext(context());
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
        save();
        scheduler().runDue();

        makeContainer(QSize(400, 300));
        header = new QWidget(container.get());
        header->setGeometry(0, 0, 400, 37);
        titleBar = new QWidget(header);
        titleBar->setGeometry(149, 0, 251, 37);
        table = new DragTable(container.get());
        table->setGeometry(0, 37, 400, 263);
        table->setTitleBarView(titleBar);
        mountTree(table, new HVSegmentedControl(4, container.get()));
        ASSERT_TRUE(loadTree());
        ASSERT_EQ(names(arrays->arrangedObjects()),
                  (QStringList{"Alpha", "Alpha 1", "Alpha 1 a", "Beta", "Gamma", "Delta", "Delta 1"}));
    }
    // What a drag of `row` carries (the tree writes it as the drag starts).
    std::unique_ptr<QMimeData> dragData(int row)
    {
        auto data = std::make_unique<QMimeData>();
        EXPECT_TRUE(treeDelegate->writeRows(*table, {row}, data.get()));
        return data;
    }
    // A point of row `row` at `fraction` of its height (0.5: on the row; 0.1: above it).
    QPoint pointIn(int row, double fraction) const
    {
        const QRect rect = table->rectOfRow(row);
        return table->mapFromContent(QPoint(200, rect.top() + int(rect.height() * fraction)));
    }
    // Sends a move over `point` and answers whether the tree takes it.
    bool move(QMimeData* data, QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        QDragMoveEvent event(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(table->viewport(), &event);
        return event.isAccepted();
    }
    bool drop(QMimeData* data, QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        QDropEvent event(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(table->viewport(), &event);
        return event.isAccepted();
    }
    void enter(QMimeData* data, QPoint point)
    {
        QDragEnterEvent event(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &event);
    }
    HVDataSelectionRowDropTargetView* target() const { return treeDelegate->rowDropTargetView(); }
    bool targetShown() const { return target() && table->hasOverlay(target()) && !target()->isHidden(); }
    bool titlebarPartShown() const
    {
        return treeDelegate->rowDropTargetTitlebarView() && !treeDelegate->rowDropTargetTitlebarView()->isHidden();
    }

    HVCDTask* alpha1a = nullptr;
    HVCDTask* gamma = nullptr;
    HVCDTask* delta = nullptr;
    HVCDTask* delta1 = nullptr;
    QWidget* header = nullptr;
    QWidget* titleBar = nullptr;
    DragTable* table = nullptr;
};

TEST_F(TaskTreeDragTest, ALeafCarriesItsUuidAsTextAndAParentTravelsCollapsed)
{
    build();
    std::unique_ptr<QMimeData> leaf = dragData(3);
    EXPECT_TRUE(HVDataSelectionDrag::isTaskDrag(leaf.get()));
    EXPECT_EQ(HVDataSelectionDrag::plainString(leaf.get()), beta->uuid());
    EXPECT_EQ(RowTableView::decodeRowIndexes(leaf->data(QString::fromLatin1(kDataSelectionDropType))),
              (QList<int>{3}));

    const QString lastAction = delegate->undoManager()->undoActionName();
    std::unique_ptr<QMimeData> parent = dragData(0);
    EXPECT_FALSE(parent->hasText()) << "a task with subtasks takes no timings";
    turn();
    EXPECT_FALSE(alpha1->isVisibleInDataSelection());
    EXPECT_FALSE(alpha1a->isVisibleInDataSelection());
    EXPECT_EQ(names(arrays->arrangedObjects()), (QStringList{"Alpha", "Beta", "Gamma", "Delta", "Delta 1"}));
    EXPECT_EQ(delegate->undoManager()->undoActionName(), lastAction) << "the collapse is no step of its own";
}

TEST_F(TaskTreeDragTest, DropGeometryByTarget)
{
    build();
    using D = HVDataSelectionDecorations;
    struct Case
    {
        const char* name;
        int dragged;
        int row;
        double fraction;  // 0.5 on the row, 0.1 above it
        Qt::KeyboardModifiers modifiers;
        bool taken;
        int wideRow;      // -2: no gap
        bool marker;
        QPoint origin;
        bool merge;
        int tier;
        QString label;
        bool titlebarPart;
    } const cases[] = {
        {"a leaf on a top-level parent: subtask", 3, 0, 0.5, {}, true, -2, true, {25, -8}, false, 1,
         TaskListNames::kMakeSubtaskLabel, true},
        {"a leaf on a leaf child: subtask or merge", 3, 6, 0.5, {}, true, -2, true, {35, 148}, false, 2,
         TaskListNames::kMakeSubtaskOrMergeLabel, false},
        {"the same with Alt: merge", 3, 6, 0.5, Qt::AltModifier, true, -2, true, {0, 148}, true, 2,
         TaskListNames::kMergeTasksLabel, false},
        {"Shift and Ctrl together: still a subtask", 3, 6, 0.5, Qt::ShiftModifier | Qt::ControlModifier, true, -2,
         true, {35, 148}, false, 2, TaskListNames::kMakeSubtaskOrMergeLabel, false},
        {"a leaf on a grandchild: merge only", 3, 2, 0.5, {}, true, -2, true, {4, 44}, true, 3,
         TaskListNames::kMergeTasksLabel, false},
        {"a leaf on its own parent: refused", 6, 5, 0.5, {}, false, -2, false, {}, false, 0, {}, false},
        {"a leaf above a grandchild row: gap", 3, 2, 0.1, {}, true, 2, false, {}, false, 0, {}, false},
        {"the last task on the footer: refused", 6, 7, 0.5, {}, false, 7, false, {}, false, 0, {}, false},
        {"another task on the footer: to the end", 3, 7, 0.5, {}, true, 7, false, {}, false, 0, {}, false},
        {"above itself: taken, no gap", 3, 3, 0.1, {}, true, -2, false, {}, false, 0, {}, false},
        // Last: the drag collapses Delta, so Delta 1 leaves the list.
        {"a parent above a grandchild row: refused", 5, 2, 0.1, {}, false, -2, false, {}, false, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> data = dragData(c.dragged);
        enter(data.get(), pointIn(c.row, c.fraction));
        EXPECT_EQ(move(data.get(), pointIn(c.row, c.fraction), c.modifiers), c.taken);
        EXPECT_EQ(treeDelegate->wideRow(), c.wideRow);
        ASSERT_EQ(targetShown(), c.marker);
        if (c.marker) {
            EXPECT_EQ(target()->merge(), c.merge);
            EXPECT_EQ(target()->dropTargetRowTier(), c.tier);
            EXPECT_EQ(table->mapToContent(target()->geometry().topLeft()), c.origin);
            EXPECT_EQ(target()->size(), D::kDropTargetSize.toSize());
        }
        EXPECT_EQ(treeDelegate->dragLabelText(), c.label);
        EXPECT_EQ(titlebarPartShown(), c.titlebarPart);
        if (c.titlebarPart) {
            EXPECT_EQ(treeDelegate->rowDropTargetTitlebarView()->parentWidget(), header);
            EXPECT_EQ(treeDelegate->rowDropTargetTitlebarView()->geometry(), QRect(25, 29, 20, 8));
        }
        if (c.wideRow >= 0 && c.wideRow < 7) {
            EXPECT_EQ(table->rectOfRow(c.wideRow).height(), 38);
            auto* above = qobject_cast<HVDataSelectionTableRowView*>(table->rowWidgetAtRow(c.wideRow - 1, false));
            ASSERT_NE(above, nullptr);
            EXPECT_TRUE(above->aboveWideRow());
        }
        treeDelegate->draggingSessionEnded(*table, DropOperation::None);
        EXPECT_EQ(treeDelegate->wideRow(), -2);
        EXPECT_FALSE(targetShown());
        EXPECT_FALSE(titlebarPartShown());
        EXPECT_EQ(treeDelegate->dragLabelText(), QString());
        EXPECT_EQ(table->rectOfRow(2).height(), 26);
    }
}

TEST_F(TaskTreeDragTest, DropsNestMakeANewParentMergeAndMove)
{
    build();
    auto rowOf = [this](HVCDTask* task) { return int(arrays->arrangedObjects().indexOf(task)); };
    auto dragAndDrop = [&](HVCDTask* dragged, HVCDTask* onto, double fraction, Qt::KeyboardModifiers modifiers) {
        std::unique_ptr<QMimeData> data = dragData(rowOf(dragged));
        const QPoint point = pointIn(rowOf(onto), fraction);
        enter(data.get(), point);
        EXPECT_TRUE(move(data.get(), point, modifiers));
        EXPECT_TRUE(drop(data.get(), point, modifiers));
        treeDelegate->draggingSessionEnded(*table, DropOperation::Move);
        turn();
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_FALSE(targetShown());
        EXPECT_EQ(treeDelegate->wideRow(), -2);
    };
    // Ctrl held: the leaf Beta merges into the leaf Gamma; the dragged task goes.
    dragAndDrop(beta, gamma, 0.5, Qt::ControlModifier);
    EXPECT_TRUE(beta->isDeleted());
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Merge Tasks"));

    // A leaf on a leaf without time becomes its subtask.
    dragAndDrop(alpha1a, delta1, 0.5, {});
    EXPECT_EQ(alpha1a->parentTask(), delta1);
    EXPECT_EQ(delegate->undoManager()->undoActionName(), QStringLiteral("Rearrange Task"));

    // A leaf on a leaf with time: both go under a new "Untitled Task" in the target's place.
    dragAndDrop(alpha1, gamma, 0.5, {});
    ASSERT_NE(gamma->parentTask(), nullptr);
    EXPECT_EQ(alpha1->parentTask(), gamma->parentTask());
    EXPECT_EQ(gamma->parentTask()->taskName(), QStringLiteral("Untitled Task"));

    // Between rows: Delta with its subtasks moves to the top.
    dragAndDrop(delta, alpha, 0.1, {});
    EXPECT_EQ(arrays->arrangedObjects().first(), delta);
    EXPECT_EQ(alpha1a->parentTask(), delta1);
}

TEST_F(TaskTreeDragTest, ADropThatChangesNothingIsRefusedAndCleansUp)
{
    build();
    // Delta (with a subtask) over the leaf Beta offers only "Make subtask"; with Alt held at
    // the drop, neither a subtask nor a merge applies.
    const QString lastAction = delegate->undoManager()->undoActionName();
    std::unique_ptr<QMimeData> data = dragData(5);
    enter(data.get(), pointIn(3, 0.5));
    ASSERT_TRUE(move(data.get(), pointIn(3, 0.5)));
    EXPECT_EQ(treeDelegate->dragLabelText(), TaskListNames::kMakeSubtaskLabel);
    const QStringList before = names(arrays->arrangedObjects());
    treeDelegate->setDragEventState(Qt::AltModifier, pointIn(3, 0.5));
    EXPECT_FALSE(treeDelegate->acceptDrop(*table, data.get(), {3, DropPosition::On}));
    treeDelegate->draggingSessionEnded(*table, DropOperation::None);
    turn();
    EXPECT_EQ(names(arrays->arrangedObjects()), before);
    EXPECT_EQ(delta->parentTask(), nullptr);
    EXPECT_EQ(delegate->undoManager()->undoActionName(), lastAction);
    EXPECT_FALSE(targetShown());
    EXPECT_EQ(treeDelegate->wideRow(), -2);
}

// What the user sees: the subtask arrow over row 0 with its part in the header, and the
// merge marker over a grandchild row with the gap closed; pictures kept for a person.
TEST_F(TaskTreeDragTest, MarkersShowOverTheirRows)
{
    build();
    auto inkAt = [](const QImage& picture, QRect area) {
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        return darkest;
    };
    std::unique_ptr<QMimeData> data = dragData(3);
    enter(data.get(), pointIn(0, 0.5));
    ASSERT_TRUE(move(data.get(), pointIn(0, 0.5)));
    QImage picture = container->grab().toImage();
    picture.save(hvtest::artifactsDir() + QStringLiteral("/task-tree-drop-subtask.png"));
    // The arrow's ink below the header (x 25…45 of the tree) and its top in the header.
    EXPECT_LT(inkAt(picture, QRect(25, 37, 20, 23)), 120);
    EXPECT_LT(inkAt(picture, QRect(25, 29, 20, 8)), 160);
    treeDelegate->draggingSessionEnded(*table, DropOperation::None);

    ASSERT_TRUE(move(data.get(), pointIn(2, 0.5)));
    picture = container->grab().toImage();
    picture.save(hvtest::artifactsDir() + QStringLiteral("/task-tree-drop-merge.png"));
    const QPoint marker = table->mapTo(container.get(), target()->geometry().topLeft());
    EXPECT_LT(inkAt(picture, QRect(marker, QSize(55, 28))), 120);
    treeDelegate->draggingSessionEnded(*table, DropOperation::None);
}

// The keys in the opened main window: Ctrl+N gives the selected task a subtask whose name
// goes into editing; once the name is in, Ctrl+Delete deletes the subtask.
TEST_F(TaskTreeDragTest, CtrlNAddsASubtaskAndCtrlDeleteDeletesIt)
{
    makeTree();
    HVMainWindowController* window = openMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    HVDataSelectionTableView* tree = window->dataSelectionTableView();
    HVTasksArrayController* tasks = window->tasksArrayController();
    const int betaRow = int(tasks->arrangedObjects().indexOf(beta));
    tree->setFocus();
    tree->selectRowIndexes({betaRow}, false);
    turn();

    QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier);
    turn();
    ASSERT_EQ(beta->childTasks().size(), 1);
    HVCDTask* subtask = beta->childTasks().first();
    EXPECT_EQ(subtask->taskName(), QStringLiteral("Untitled Subtask"));
    HVTaskTextField* field = nullptr;
    for (int attempt = 0; attempt < 14 && !(field && field->isEditing()); ++attempt) {
        clock().advance(0.1);
        turn();
        field = tree->nameFieldOfRow(betaRow + 1);
    }
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEditing());
    QTest::keyClicks(field->fieldEditor(), QStringLiteral("Notes"));
    QTest::keyClick(field->fieldEditor(), Qt::Key_Return);
    turn();
    EXPECT_EQ(subtask->taskName(), QStringLiteral("Notes"));

    tree->setFocus();
    tree->selectRowIndexes({betaRow + 1}, false);
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ControlModifier);
    turn();
    EXPECT_TRUE(subtask->isDeleted());
    EXPECT_TRUE(beta->childTasks().isEmpty());
    EXPECT_TRUE(alerts.requests().isEmpty()) << "nothing hidden went with it";
}

} // namespace
