// The menu-bar panel's task table on the model's benchmark store (1,000 tasks in three tiers,
// 100,000 timings, every task listed), offscreen, in a panel 400 × 560 made as the
// application makes its content.
//
// Figures to meet (median, pinned to two cores):
//  - the first load, from the table controller's start (the content view made: the array
//    controller's fetch, the row model, the delegate, the controller's observations) through
//    its quarter-second delay (on the manual clock, so no time passes) to the first painted
//    frame of the table: at most 40 ms;
//  - a tick with three running timers on screen (their rows and their ancestors' refilled,
//    the table repainted): at most 3 ms;
//  - one row repainted: the row refilled (cell state, texts, buttons) and its background and
//    cell painted: at most 1 ms;
//  - a recipe (a row background of any of the 35 painted vectors at any of its heights, or
//    the highlight's at 400 or 420 points for any tier): at most 2 µs.
#include "BenchSupport.h"
#include "AppBenchShell.h"
#include "WidgetBenchMain.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/ShellServices.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewController.h"
#include "menubar/table/drawing/PanelRowBackground.h"
#include "menubar/table/drawing/PanelRowHighlight.h"
#include "model/records/HVCDPreferences.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "timer/TimerNames.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr QSize kPanelSize(400, 560);

// The application delegate on the benchmark store's file with every task listed in the
// panel (none archived) and several timers allowed.
struct Shell : ModelBench::BenchApp
{
    Shell()
    {
        HVManagedObjectContext* context = delegate->managedObjectContext();
        HVCDPreferences::setAllowMultipleTimersTo(true, context);
        ModelBench::listEveryTaskInThePanel(*delegate);
    }

    // A panel's content, shown offscreen, its first load done.
    std::unique_ptr<HVMenuBarPanelContentView> makeContent()
    {
        auto content = std::make_unique<HVMenuBarPanelContentView>(*delegate);
        content->resize(kPanelSize);
        content->show();
        ModelBench::turn(0.3);
        return content;
    }

};

// Made on first use, dropped before the application object goes (its widgets need it).
std::unique_ptr<Shell> g_shell;

Shell& shell()
{
    if (!g_shell)
        g_shell = std::make_unique<Shell>();
    return *g_shell;
}

void BM_FirstLoadToFirstPaintedFrame(benchmark::State& state)
{
    Shell& s = shell();
    int rows = 0;
    for (auto _ : state) {
        auto content = std::make_unique<HVMenuBarPanelContentView>(*s.delegate);
        HVMenuBarTableView* table = content->table();
        BenchSupport::PaintWatcher watcher;
        table->viewport()->installEventFilter(&watcher);
        content->resize(kPanelSize);
        content->show();
        ModelBench::turn(HVMenuBarTableViewController::kFirstLoadDelay);
        if (!content->tableController().tableHasBeenLoadedForTheFirstTime()) {
            state.SkipWithError("the first load did not run");
            break;
        }
        // The first frame painted after the load (the window's exposure comes through the
        // event loop).
        watcher.paints = 0;
        table->viewport()->update();
        while (watcher.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        table->viewport()->removeEventFilter(&watcher);
        rows = table->numberOfTaskRows();
        state.PauseTiming();
        content.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FirstLoadToFirstPaintedFrame)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// Three timers run on tasks whose rows are on screen (two under one parent, one under
// another); each tick refills their rows and their ancestors' and repaints the table.
void BM_TickWithThreeRunningTimers(benchmark::State& state)
{
    Shell& s = shell();
    std::unique_ptr<HVMenuBarPanelContentView> content = s.makeContent();
    HVMenuBarTableView* table = content->table();
    HVManagedObjectContext* context = s.delegate->managedObjectContext();
    QList<HVCDTiming*> timings;
    for (int row : {2, 5, 13}) {
        HVCDTask* task = table->taskAtRow(row);
        if (!task || task->hasChildren()) {
            state.SkipWithError("no leaf at the chosen row");
            return;
        }
        timings << HVCDTiming::createRunningTimingNowForTask(task, 0, context);
    }
    s.delegate->saveContext(context);
    ModelBench::turn(1);
    content->repaint();
    for (auto _ : state) {
        state.PauseTiming();
        ModelBench::sharedStore().clock().advance(60);
        state.ResumeTiming();
        NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
        content->repaint();
    }
    state.counters["running"] = double(HVCDTiming::numberOfRunningTimings_inContext(context));
    for (HVCDTiming* timing : timings)
        context->deleteObject(timing);
    s.delegate->saveContext(context);
    ModelBench::turn();
}
BENCHMARK(BM_TickWithThreeRunningTimers)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

// One row refilled and painted (its background, then the cell over it), rows 1 to 12 in turn.
void BM_OneRowRepainted(benchmark::State& state)
{
    Shell& s = shell();
    std::unique_ptr<HVMenuBarPanelContentView> content = s.makeContent();
    HVMenuBarTableView* table = content->table();
    content->repaint();
    int row = 1;
    for (auto _ : state) {
        content->reloadTaskRows({row});
        QWidget* rowWidget = table->rowWidgetAtRow(row, false);
        if (!rowWidget) {
            state.SkipWithError("the row is not on screen");
            break;
        }
        rowWidget->repaint();
        row = row % 12 + 1;
    }
}
BENCHMARK(BM_OneRowRepainted)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

// The recipes in turn, each one a look-up of its own: every painted vector at 36 and 48
// points (above the wide row or not), the footers at 15 and 35, the highlight at 400 and
// 420 points for the three tiers.
struct RecipeCase
{
    qint32 vector;
    int height;
    bool aboveWideRow;
};

std::vector<RecipeCase> recipeCases()
{
    std::vector<RecipeCase> cases;
    for (qint32 previous = 1; previous <= 5; ++previous)
        for (qint32 own = 1; own <= 5; ++own)
            for (qint32 next = 1; next <= 5; ++next) {
                const qint32 vector = previous * 100 + own * 10 + next;
                if (!panelRowVectorPaints(vector))
                    continue;
                const bool footer = own == 5;
                for (int height : footer ? std::vector<int>{15, 35} : std::vector<int>{36, 48})
                    for (bool above : {false, true})
                        cases.push_back({vector, height, above});
            }
    return cases;
}

void BM_RowBackgroundRecipe(benchmark::State& state)
{
    const std::vector<RecipeCase> cases = recipeCases();
    std::size_t i = 0;
    std::size_t primitives = 0;
    for (auto _ : state) {
        const RecipeCase& c = cases[i];
        const DrawingRecipe recipe = panelRowBackgroundRecipe(c.vector, c.height, c.aboveWideRow);
        benchmark::DoNotOptimize(recipe);
        primitives += recipe.size();
        i = i + 1 == cases.size() ? 0 : i + 1;
    }
    state.counters["cases"] = double(cases.size());
    benchmark::DoNotOptimize(primitives);
}
BENCHMARK(BM_RowBackgroundRecipe)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kNanosecond);
});

void BM_HighlightRecipe(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const HighlightRecipe recipe = panelRowHighlightRecipe(i % 2 ? 420 : 400, i % 3 + 1);
        benchmark::DoNotOptimize(recipe);
        i = (i + 1) % 6;
    }
}
BENCHMARK(BM_HighlightRecipe)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kNanosecond);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); }, [] { g_shell.reset(); });
}
