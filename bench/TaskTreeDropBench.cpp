// Drag and drop in the task tree on the model's benchmark store (1,000 tasks in three tiers,
// every task shown: show-tasks mode 3), offscreen, in the main window.
//
// Figures to meet (median): one drop validation at a pointer move, the gap opened (the
// previous one closed and the rows below moved), at most 1 ms; a top-level task with 20
// descendants dropped between rows, saved, and the tree reloaded (refetch, arrangement,
// row codes, reload of the rows) at most 35 ms.
#include "BenchSupport.h"
#include "WidgetBenchMain.h"
#include "AppBenchShell.h"
#include "TaskTreeBenchShell.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "controls/drag/HVDataSelectionDrag.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/chrome/HVWindow.h"
#include "model/tasks/HVCDTask.h"
#include "model/records/HVUserDefaults2.h"

#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

struct Shell : ModelBench::BenchApp
{
    HVCDTask* moved = nullptr;

    Shell()
    {
        HVManagedObjectContext* context = delegate->managedObjectContext();
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context)) {
            task->setIsVisibleInDataSelection(true);
            task->setIsArchived(false);
            task->setTaskIsSelected(false);
        }
        // A top-level task with 2 children of 9 grandchildren each: 20 descendants, at the top.
        moved = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moved"), false, context);
        for (int c = 0; c < 2; ++c) {
            HVCDTask* child = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moved %1").arg(c), false, context);
            child->makeChildOfTask(moved);
            for (int g = 0; g < 9; ++g) {
                HVCDTask* grandchild =
                    HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moved %1 %2").arg(c).arg(g), false, context);
                grandchild->makeChildOfTask(child);
            }
        }
        delegate->saveContext(context);
        HVUserDefaults2::setShowTasks(HVShowTasks::All);
        HVUserDefaults2::setSelectionState(HVSelectionState::SomeTasks);
    }
};

Shell& shell()
{
    static Shell s;
    return s;
}

struct Tree : ModelBench::BenchTree
{
    HVTasksArrayController* tasks = controller.tasksArrayController();

    Tree() : BenchTree(*shell().delegate) {}
    std::unique_ptr<QMimeData> dragOf(int row)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(kDataSelectionDropType), RowTableView::encodeRowIndexes({row}));
        return data;
    }
};

void BM_DropValidationAtAPointerMove(benchmark::State& state)
{
    Tree tree;
    // A leaf (row 2, a grandchild) dragged over the rows below: the gap moves at every step.
    std::unique_ptr<QMimeData> data = tree.dragOf(2);
    int i = 0;
    for (auto _ : state) {
        const int row = 5 + (i++ % 30);
        const DropOperation answer = tree.rows->validateDrop(*tree.table, data.get(), {row, DropPosition::Above});
        benchmark::DoNotOptimize(answer);
    }
    tree.rows->cleanUpDragging();
    state.counters["rows"] = double(tree.table->numberOfRows());
}
BENCHMARK(BM_DropValidationAtAPointerMove)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

void BM_DropTopLevelTaskWithTwentyDescendants(benchmark::State& state)
{
    Tree tree;
    HVCDTask* moved = shell().moved;
    int i = 0;
    for (auto _ : state) {
        // Alternately to the end of the list and back to the top; its subtasks travel along.
        const QList<HVCDTask*>& arranged = tree.tasks->arrangedObjects();
        const int from = int(arranged.indexOf(moved));
        const int to = (i++ % 2 == 0) ? int(arranged.size()) : 0;
        std::unique_ptr<QMimeData> data = tree.dragOf(from);
        tree.rows->acceptDrop(*tree.table, data.get(), {to, DropPosition::Above});
        QCoreApplication::processEvents();
    }
    state.counters["descendants"] = double(moved->getDescendantTasks().size());
    state.counters["rows"] = double(tree.table->numberOfRows());
}
BENCHMARK(BM_DropTopLevelTaskWithTwentyDescendants)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
