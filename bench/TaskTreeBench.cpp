// The task tree's delegate and table on the model's benchmark store (1,000 tasks in three
// tiers, every task shown: show-tasks mode 3), offscreen, in a main window tall enough for
// 40 visible rows.
//
// Figures to meet (median): a click that selects a task (selection state 2: the row is
// selected, the task's selection box toggled, the row and its two neighbours restyled, the
// highlight moved, the context saved) up to the repainted rows at most 3 ms; painting every
// visible row (40) at most 8 ms; a disclosure toggle that opens the 10 children of a
// second-tier task, saves and relays the tree (refetch, arrangement, row codes, reload) at
// most 15 ms.
#include "BenchSupport.h"
#include "WidgetBenchMain.h"
#include "AppBenchShell.h"
#include "TaskTreeBenchShell.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/tree/HVDataSelectionTableViewDelegate.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/chrome/HVWindow.h"
#include "model/tasks/HVCDTask.h"
#include "model/records/HVUserDefaults2.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kVisibleRows = 40;

struct Shell : ModelBench::BenchApp
{
    Shell()
    {
        ModelBench::showEveryTaskInTheTree(*delegate, HVSelectionState::SomeTasks, true);
    }
};

Shell& shell()
{
    static Shell s;
    return s;
}

// The main window with its tree loaded and shown, 40 rows visible.
struct Tree : ModelBench::BenchTree
{
    Tree() : BenchTree(*shell().delegate)
    {
        // Enough height for 40 rows in the tree.
        const int missing = kVisibleRows * HVDataSelectionTableView::kRowHeight - table->viewport()->height();
        if (missing > 0) {
            controller.window()->resize(1200, 1000 + missing);
            QCoreApplication::processEvents();
            scrollToTop();
        }
    }
    // Repaints what a click changes: the row, its neighbours and the highlight over them.
    void repaintRows(int row)
    {
        const QRect rows = table->rectOfRow(row - 1).united(table->rectOfRow(row + 1));
        table->viewport()->repaint(QRect(table->mapFromContent(rows.topLeft()), rows.size()));
    }
};

void BM_ClickSelectsTask(benchmark::State& state)
{
    Tree tree;
    int i = 0;
    for (auto _ : state) {
        const int row = 5 + 2 * (i++ % 10);
        tree.table->selectRowIndexes({row}, false);
        tree.rows->toggleSelectionOfTaskAtRowIndex(row, Qt::NoModifier);
        tree.repaintRows(row);
    }
    state.counters["visible_rows"] = double(tree.table->liveRowWidgets().size());
}
BENCHMARK(BM_ClickSelectsTask)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_PaintVisibleRows(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        tree.table->viewport()->repaint();
    state.counters["visible_rows"] = double(tree.table->liveRowWidgets().size());
}
BENCHMARK(BM_PaintVisibleRows)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_DisclosureToggleOpensTenChildren(benchmark::State& state)
{
    Tree tree;
    HVTasksArrayController* tasks = tree.controller.tasksArrayController();
    HVDataSelectionTableViewController* controller = tree.controller.dataSelectionController();
    // The first second-tier task on screen (row 1), with its 10 children.
    const int row = 1;
    HVCDTask* parent = tree.rows->taskAtRow(row);
    auto disclosure = [&]() {
        auto* cell = qobject_cast<HVDataSelectionTableCellView*>(tree.table->viewAtRow(row, true));
        return cell->childrenDisclosure();
    };
    auto toggle = [&](bool open) {
        QToolButton* button = disclosure();
        button->setChecked(open);
        tree.rows->toggleChildrenDisclosure(button, false);
        tasks->fetch();
        controller->reloadAfterArrayControllerChange();
    };
    for (auto _ : state) {
        state.PauseTiming();
        toggle(false);
        state.ResumeTiming();
        toggle(true);
    }
    state.counters["children"] = double(parent ? parent->childTasks().size() : 0);
    state.counters["rows"] = double(tree.table->numberOfRows());
}
BENCHMARK(BM_DisclosureToggleOpensTenChildren)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
