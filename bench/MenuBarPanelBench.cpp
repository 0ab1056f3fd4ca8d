// The menu-bar panel on the model's benchmark store (1,000 tasks in three tiers, 100,000
// timings, every task listed in the panel), offscreen, made as the application makes it.
//
// Figures to meet (median, pinned to two cores):
//  - opening the panel from a click (the application delegate's panel toggle) to its first
//    painted frame with the list: at most 50 ms;
//  - one search keystroke (the first after a pause, which searches at once) to the narrowed
//    list, laid out and painted: at most 10 ms;
//  - one step of an attached live resize (the symmetric frame, the content's layout, the
//    visible rows' cells, a repaint): at most 8 ms, to keep up with a 120 Hz pointer.
#include "BenchSupport.h"
#include "AppBenchShell.h"
#include "WidgetBenchMain.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/ShellServices.h"
#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "model/tasks/HVCDTask.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

// The application delegate on the benchmark store's file, every task listed in the panel,
// and the panel made as the launch makes it, its first load done.
struct Shell : ModelBench::BenchApp
{
    std::unique_ptr<AppMenuBarPanelController> panel;
    HVMenuBarPanel* window = nullptr;
    HVMenuBarPanelContentView* content = nullptr;

    Shell()
    {
        ModelBench::listEveryTaskInThePanel(*delegate);
        panel = makeMenuBarPanelController(*delegate, {});
        delegate->setPanelController(panel.get());
        window = panel->window();
        content = panel->contentView();
        ModelBench::turn(0.3); // the table's first load
    }
    ~Shell() { delegate->setPanelController(nullptr); }

};

// Made on first use, dropped before the application object goes (its widgets need it).
std::unique_ptr<Shell> g_shell;

Shell& shell()
{
    if (!g_shell)
        g_shell = std::make_unique<Shell>();
    return *g_shell;
}

void BM_OpenPanelFromClickToFirstPaintedList(benchmark::State& state)
{
    Shell& s = shell();
    BenchSupport::PaintWatcher watcher;
    s.content->table()->viewport()->installEventFilter(&watcher);
    for (auto _ : state) {
        watcher.paints = 0;
        s.delegate->togglePanel();
        while (watcher.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        s.panel->closeMainPanel(false, false, false);
        ModelBench::turn(0.02);
        state.ResumeTiming();
    }
    s.content->table()->viewport()->removeEventFilter(&watcher);
    state.counters["rows"] = double(s.content->table()->numberOfRows());
}
BENCHMARK(BM_OpenPanelFromClickToFirstPaintedList)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9);
});

void BM_SearchKeystrokeToNarrowedList(benchmark::State& state)
{
    Shell& s = shell();
    s.panel->openMainPanel();
    ModelBench::turn(0.02);
    QLineEdit* field = s.content->searchField();
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        ModelBench::turn(0.3); // a pause: the next keystroke searches at once
        state.ResumeTiming();
        field->insert(QStringLiteral("7"));
        s.window->repaint();
        QCoreApplication::processEvents();
        listed = s.content->table()->numberOfTaskRows();
    }
    state.counters["listed"] = double(listed);
    field->clear();
    ModelBench::turn(0.3);
    s.panel->closeMainPanel(false, false, false);
}
BENCHMARK(BM_SearchKeystrokeToNarrowedList)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_LiveResizeStep(benchmark::State& state)
{
    Shell& s = shell();
    s.panel->openMainPanel();
    ModelBench::turn(0.02);
    s.window->resize(400, s.window->height());
    ModelBench::turn();
    const QPoint edge = s.window->mapToGlobal(QPoint(s.window->width(), 200));
    s.window->beginLiveResize(edge, Qt::RightEdge);
    int step = 0;
    for (auto _ : state) {
        // Back and forth between 420 and 460 points, 2 points a step on each side.
        const int d = 10 + (step < 10 ? step : 20 - step);
        step = (step + 1) % 20;
        s.window->liveResizeTo(edge + QPoint(d, 0));
        s.window->repaint();
        QCoreApplication::processEvents();
    }
    s.window->endLiveResize();
    state.counters["width"] = double(s.window->width());
    s.panel->closeMainPanel(false, false, false);
}
BENCHMARK(BM_LiveResizeStep)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); }, [] { g_shell.reset(); });
}
