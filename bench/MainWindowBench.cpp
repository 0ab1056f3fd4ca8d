// The main window on the model's benchmark store (1,000 tasks in three tiers, every task
// shown in the task tree: all expanded, show-tasks mode 3), offscreen.
//
// Figures to meet (median): a full reload of the task tree (refetch, arrangement, row
// model, layout of the table, the visible rows' cells configured) at most 30 ms; opening
// the main window to its first painted frame (controller, window and tree built, the
// window shown and painted once; the data displays are not built yet, as in the
// application today) at most 150 ms. The "AndPaint" reload also turns the event loop that
// paints the rows.
//
// The display column: a display switch (the old display released, the new one made and put
// in place, the window painted; the new display is the placeholder, so its own loading is
// next to nothing) at most 30 ms; one step of a divider drag (the layout of every column
// and the window painted) at most 4 ms.
#include "BenchSupport.h"
#include "WidgetBenchMain.h"
#include "AppBenchShell.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "mainwindow/tree/HVDataSelectionTableView.h"
#include "mainwindow/tree/HVDataSelectionTableViewController.h"
#include "mainwindow/sidebar/HVPlaceholderDataDisplay.h"
#include "mainwindow/sidebar/HVDividerView.h"
#include "mainwindow/chrome/HVMainWindowController.h"
#include "mainwindow/sidebar/HVSidebarController.h"
#include "mainwindow/chrome/HVWindow.h"
#include "model/tasks/HVCDTask.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

// The application delegate on the benchmark store's file, every task shown in the tree.
struct Shell : ModelBench::BenchApp
{
    Shell()
    {
        ModelBench::showEveryTaskInTheTree(*delegate, HVSelectionState::AllTasks, false);
    }
};

Shell& shell()
{
    static Shell s;
    return s;
}

// A painted frame of `window`: the event loop turns until the window has painted.
void waitForPaint(QWidget* window, BenchSupport::PaintWatcher& watcher)
{
    while (watcher.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    (void)window;
}

void reloadTree(benchmark::State& state, bool paint)
{
    HVMainWindowController controller(*shell().delegate);
    controller.window()->resize(1200, 1000);
    controller.showWindow();
    // The tree's fade-in starts 0.3 s after loading (on the store's manual clock).
    ModelBench::sharedStore().clock().advance(0.3);
    controller.dataSelectionController()->finishAnimations();
    QCoreApplication::processEvents();
    HVTasksArrayController* tasks = controller.tasksArrayController();
    HVDataSelectionTableViewController* tree = controller.dataSelectionController();
    for (auto _ : state) {
        tasks->fetch();
        tree->reloadAfterArrayControllerChange();
        if (paint) {
            controller.window()->repaint();
            QCoreApplication::processEvents();
        }
    }
    state.counters["rows"] = double(controller.dataSelectionTableView()->numberOfRows());
    state.counters["visible_rows"] = double(controller.dataSelectionTableView()->liveRowWidgets().size());
}

void BM_FullTreeReload(benchmark::State& state)
{
    reloadTree(state, false);
}
BENCHMARK(BM_FullTreeReload)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_FullTreeReloadAndPaint(benchmark::State& state)
{
    reloadTree(state, true);
}
BENCHMARK(BM_FullTreeReloadAndPaint)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_OpenMainWindowToFirstPaintedFrame(benchmark::State& state)
{
    AppDelegate& app = *shell().delegate;
    for (auto _ : state) {
        auto controller = std::make_unique<HVMainWindowController>(app);
        BenchSupport::PaintWatcher watcher;
        controller->window()->installEventFilter(&watcher);
        controller->window()->resize(1200, 800);
        controller->showWindow();
        waitForPaint(controller->window(), watcher);
        state.PauseTiming();
        controller->window()->removeEventFilter(&watcher);
        controller.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMainWindowToFirstPaintedFrame)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// The main window shown with every task in the tree and its first display in place.
struct ShownWindow
{
    std::unique_ptr<HVMainWindowController> controller;
    ShownWindow()
    {
        AppDelegate& app = *shell().delegate;
        ViewFactories factories = app.viewFactories();
        factories.dataDisplay = [](AppDelegate&, const QString& name, const DataDisplayHost& host) {
            return std::make_unique<HVPlaceholderDataDisplay>(name, host);
        };
        app.setViewFactories(factories);
        controller = std::make_unique<HVMainWindowController>(app);
        controller->window()->resize(1400, 900);
        controller->showWindow();
        ModelBench::sharedStore().clock().advance(0.3);
        controller->dataSelectionController()->finishAnimations();
        controller->sidebarController()->initiallyLoadDataDisplay();
        controller->sidebarController()->allowSelect();
        QCoreApplication::processEvents();
    }
};

void BM_DisplaySwitch(benchmark::State& state)
{
    ShownWindow shown;
    HVSidebarController* sidebar = shown.controller->sidebarController();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 4;
        sidebar->sideBar_didSelectButton(sidebar->sideBar(), row);
        sidebar->continueSelectButton(row);
        shown.controller->window()->repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DisplaySwitch)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_DividerDragStep(benchmark::State& state)
{
    ShownWindow shown;
    HVDividerView* divider = shown.controller->dividerView();
    divider->pressAt(300);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 40 points, one point a step.
        ++step;
        const int offset = (step / 40) % 2 == 0 ? step % 40 : 40 - step % 40;
        divider->dragTo(300 + offset);
        shown.controller->window()->repaint();
        QCoreApplication::processEvents();
    }
    divider->release();
}
BENCHMARK(BM_DividerDragStep)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
