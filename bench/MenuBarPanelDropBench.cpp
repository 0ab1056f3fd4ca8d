// Drag and drop in the menu-bar panel on the model's benchmark store (1,000 tasks in three
// tiers, 100,000 timings, every task listed in the panel), offscreen, made as the application
// makes it, with drag events sent to the table's viewport as its own drag sends them.
//
// Figures to meet (median, pinned to two cores):
//  - one validation at a pointer move (the move event, the rules, the gap opened at the new
//    row and closed at the old one, the row heights): at most 1 ms;
//  - a top-level task with 20 descendants dropped between rows: the rules, the model's move,
//    the save and the panel's reload: at most 25 ms. The save is a durable commit: its time
//    (the application delegate's whole save: analysis, commit, refresh pass) is stated beside
//    raw SQLite's own durable commit of the same rows and columns in the same run.
#include "BenchSupport.h"
#include "AppBenchShell.h"
#include "WidgetBenchMain.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppDelegate.h"
#include "app/interfaces/ShellServices.h"
#include "menubar/panel/window/HVMenuBarPanel.h"
#include "menubar/panel/HVMenuBarPanelContentView.h"
#include "menubar/table/HVMenuBarTableDragDrop.h"
#include "menubar/table/HVMenuBarTableView.h"
#include "menubar/table/HVMenuBarTableViewDelegate.h"
#include "menubar/panel/MenuBarPanelFactory.h"
#include "model/tasks/HVCDTask.h"
#include "platform/AppPaths.h"
#include "platform/objectgraph/StoreError.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// The application delegate, timing its saves in their three steps: the change analysis,
// the durable commit and the refresh pass (the steps of AppDelegate::saveContext, taken one by
// one here so that the commit alone can be set beside raw SQLite's). With `raw` set, each
// save's rows are noted first (outside the benchmark's time) for raw SQLite's commit of the
// same rows.
class TimedSaveDelegate : public AppDelegate
{
public:
    void saveContext(HVManagedObjectContext* context) override
    {
        if (!context || !context->hasChanges())
            return;
        BenchSupport::Stopwatch analysis;
        context->processPendingChanges();
        const double pendingMs = analysis.wallMs();
        if (raw) {
            if (state)
                state->PauseTiming();
            raw->note(context);
            if (state)
                state->ResumeTiming();
        }
        BenchSupport::Stopwatch analysisProper;
        processInsertedObjects(context->insertedObjects(), context->deletedObjects(), context->updatedObjects());
        analysisMs += pendingMs + analysisProper.wallMs();
        BenchSupport::Stopwatch commit;
        StoreError error;
        if (!context->save(&error))
            std::abort();
        commitMs += commit.wallMs();
        BenchSupport::Stopwatch refresh;
        if (automaticUIUpdate())
            updateUI_inContext(context);
        refreshMs += refresh.wallMs();
        ++saves;
    }
    void reset()
    {
        analysisMs = commitMs = refreshMs = 0;
        saves = 0;
    }

    ModelBench::SameRowsRawCommit* raw = nullptr;
    benchmark::State* state = nullptr;
    double analysisMs = 0;
    double commitMs = 0;
    double refreshMs = 0;
    int saves = 0;
};

struct Shell
{
    QTemporaryDir home;
    std::unique_ptr<TimedSaveDelegate> delegate;
    std::unique_ptr<AppMenuBarPanelController> panel;
    HVMenuBarPanel* window = nullptr;
    HVMenuBarPanelContentView* content = nullptr;
    HVMenuBarTableView* table = nullptr;
    HVCDTask* moved = nullptr;  // top level, 2 children of 9 children each

    Shell()
    {
        delegate = std::make_unique<TimedSaveDelegate>();
        ModelBench::openDelegateOnBenchStore(*delegate, home.path());
        HVManagedObjectContext* context = delegate->managedObjectContext();
        moved = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moved"), false, context);
        for (int c = 0; c < 2; ++c) {
            HVCDTask* child = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moved %1").arg(c), false, context);
            child->makeChildOfTask(moved);
            for (int g = 0; g < 9; ++g) {
                HVCDTask* grandchild =
                    HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moved %1.%2").arg(c).arg(g), false, context);
                grandchild->makeChildOfTask(child);
            }
        }
        ModelBench::listEveryTaskInThePanel(*delegate);
        panel = makeMenuBarPanelController(*delegate, {});
        delegate->setPanelController(panel.get());
        window = panel->window();
        content = panel->contentView();
        table = content->table();
        content->tableDelegate().dragDrop().sourceIsTable = [](const QDropEvent*) { return true; };
        ModelBench::turn(0.3);
        panel->openMainPanel();
        ModelBench::turn(0.05);
    }
    ~Shell() { delegate->setPanelController(nullptr); }

    int rowOf(const HVCDTask* task) const
    {
        for (int row = 0; row < table->numberOfTaskRows(); ++row)
            if (table->taskAtRow(row) == task)
                return row;
        return -1;
    }
    // A viewport point just below the top of `row` (a drop above it).
    QPoint above(int row) const
    {
        const QRect rect = table->rectOfRow(row);
        return QPoint(rect.center().x(), rect.top() + 2 - table->visibleRect().top());
    }
    // Starts a drag of `row`: its data, the drag's start, the entry into the table.
    void begin(int row, QMimeData& data)
    {
        HVMenuBarTableViewDelegate& rows = content->tableDelegate();
        rows.writeRows(*table, {row}, &data);
        rows.draggingSessionWillBegin(*table, QPoint(), {row});
        ModelBench::turn();
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &enter);
    }
    bool move(QPoint at, QMimeData& data)
    {
        QDragMoveEvent event(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &event);
        return event.isAccepted();
    }
    bool drop(QPoint at, QMimeData& data)
    {
        QDropEvent event(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &event);
        return event.isAccepted();
    }
};

std::unique_ptr<Shell> g_shell;

Shell& shell()
{
    if (!g_shell)
        g_shell = std::make_unique<Shell>();
    return *g_shell;
}

void BM_DropValidationAtPointerMove(benchmark::State& state)
{
    Shell& s = shell();
    s.table->scrollToPoint(QPoint(0, 0));
    ModelBench::turn();
    // A leaf near the top is dragged over the rows on screen; every move opens the gap at a
    // new row and closes it at the old one.
    const int dragged = 2;
    QMimeData data;
    s.begin(dragged, data);
    const QList<int> targets{5, 6, 7, 8};
    int i = 0;
    int accepted = 0;
    for (auto _ : state) {
        accepted += s.move(s.above(targets[i]), data) ? 1 : 0;
        i = (i + 1) % int(targets.size());
    }
    s.content->tableDelegate().dragDrop().cleanUpDragging();
    state.counters["accepted"] = double(accepted) / double(state.iterations());
    state.counters["rows"] = double(s.table->numberOfRows());
}
BENCHMARK(BM_DropValidationAtPointerMove)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

void BM_DropTaskWith20DescendantsBetweenRows(benchmark::State& state)
{
    Shell& s = shell();
    static ModelBench::SameRowsRawCommit raw(ModelBench::sharedStore().storePath());
    s.delegate->raw = &raw;
    s.delegate->state = &state;
    int reloadedRows = 0;
    bool forth = true;
    std::vector<double> analyses, commits, refreshes, rawCommits, rowCounts;
    int savesPerDrop = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.table->scrollToPoint(QPoint(0, 0));
        ModelBench::turn();
        const int from = s.rowOf(s.moved);
        QMimeData data;
        s.begin(from, data);
        // Between the first two top-level tasks of the store and back to the top.
        const int to = forth ? from + 1 + 100 : 0;
        forth = !forth;
        s.move(s.above(to), data);
        s.delegate->reset();
        state.ResumeTiming();
        s.drop(s.above(to), data);
        ModelBench::turn();  // the panel's reload after the save
        reloadedRows = s.table->numberOfRows();
        state.PauseTiming();
        analyses.push_back(s.delegate->analysisMs);
        commits.push_back(s.delegate->commitMs);
        refreshes.push_back(s.delegate->refreshMs);
        savesPerDrop = s.delegate->saves;
        rawCommits.push_back(raw.commitMs());
        rowCounts.push_back(raw.rows());
        state.ResumeTiming();
    }
    s.delegate->raw = nullptr;
    s.delegate->state = nullptr;
    const double rawMedian = BenchSupport::median(rawCommits);
    state.counters["rows"] = double(reloadedRows);
    const double commitMedian = BenchSupport::median(commits);
    state.counters["analysis_median_ms"] = BenchSupport::median(analyses);
    state.counters["commit_median_ms"] = commitMedian;
    state.counters["refresh_median_ms"] = BenchSupport::median(refreshes);
    state.counters["raw_commit_median_ms"] = rawMedian;
    state.counters["commit_ratio_to_raw_commit"] = rawMedian > 0 ? commitMedian / rawMedian : 0;
    state.counters["rows_saved"] = BenchSupport::median(rowCounts);
    state.counters["saves_per_drop"] = savesPerDrop;
}
BENCHMARK(BM_DropTaskWith20DescendantsBetweenRows)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); }, [] { g_shell.reset(); });
}
