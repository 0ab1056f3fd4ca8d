// Task totals and task moves on the model's benchmark store (1,000 tasks in three tiers,
// 100,000 timings over ten years).
//
// Figures to meet (median): the totals of every task for today, this week, this month,
// this year and all time, together at most 20 ms, with the rounding switch off or on;
// moving a top-level task with 20 descendants (a drop between rows, as the lists make it)
// and saving, at most 10 ms.
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "model/timings/HVCDTiming.h"


#include <benchmark/benchmark.h>

namespace {

void totals(benchmark::State& state, bool rounding)
{
    ModelBench::sumTotalsOfEveryTask(state, rounding, true);
}

void BM_TotalsOfEveryTaskWithAllTime(benchmark::State& state)
{
    totals(state, false);
}
BENCHMARK(BM_TotalsOfEveryTaskWithAllTime)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_TotalsOfEveryTaskWithAllTimeRounded(benchmark::State& state)
{
    totals(state, true);
}
BENCHMARK(BM_TotalsOfEveryTaskWithAllTimeRounded)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// A top-level task with 4 children of 4 children each (20 descendants), made once.
HVCDTask* movingTask()
{
    static HVCDTask* task = [] {
        HVManagedObjectContext* context = ModelBench::sharedStore().context();
        HVCDTask* top = HVCDTask::createCoreDataTaskWithName(QStringLiteral("Moving"), false, context);
        for (int c = 0; c < 4; ++c) {
            HVCDTask* child = HVCDTask::createCoreDataTaskImport(QStringLiteral("Moving %1").arg(c), std::nullopt,
                                                                 top, 0, context);
            for (int g = 0; g < 4; ++g)
                HVCDTask::createCoreDataTaskImport(QStringLiteral("Moving %1.%2").arg(c).arg(g), std::nullopt, child,
                                                   0, context);
        }
        ModelBench::sharedStore().delegate().saveContext(context);
        return top;
    }();
    return task;
}

// The rows of a list that shows the top-level tasks collapsed, in display order.
QList<HVCDTask*> topLevelRows(HVManagedObjectContext* context)
{
    return HVCDTask::sortArrayOfTasksByViewPosition(HVCDTask::getAllTier1CoreDataTasks_inContext(context), context)
        .value_or(QList<HVCDTask*>());
}

// Each iteration drops the task alternately above the first row and below the last row
// of the task tree, and saves.
void BM_MoveTopLevelTaskWith20DescendantsAndSave(benchmark::State& state)
{
    ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
    HVManagedObjectContext* context = store.context();
    HVCDTask* task = movingTask();
    if (task->getDescendantTasks().size() != 20)
        state.SkipWithError("the moving task has not 20 descendants");
    static ModelBench::SameRowsRawCommit raw(store.storePath());
    static bool toTop = false;
    std::vector<double> moves, saves, rawCommits, rowCounts;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<HVCDTask*> rows = topLevelRows(context);
        toTop = !toTop;
        state.ResumeTiming();
        BenchSupport::Stopwatch watch;
        HVCDTask::rebuildTaskChainWithTask(task, toTop ? 0 : qint32(rows.size()), 1, rows, context);
        const double moveMs = watch.wallMs();
        state.PauseTiming();
        raw.note(context);
        state.ResumeTiming();
        BenchSupport::Stopwatch saveWatch;
        store.delegate().saveContext(context);
        saves.push_back(saveWatch.wallMs());
        moves.push_back(moveMs + saves.back());
        state.PauseTiming();
        rawCommits.push_back(raw.commitMs());
        rowCounts.push_back(raw.rows());
        state.ResumeTiming();
    }
    if (store.delegate().failedSaves > 0)
        state.SkipWithError("a save failed");
    const double rawMedian = BenchSupport::median(rawCommits);
    state.counters["move_median_ms"] = BenchSupport::median(moves);
    state.counters["save_median_ms"] = BenchSupport::median(saves);
    state.counters["raw_commit_median_ms"] = rawMedian;
    state.counters["save_ratio_to_raw_commit"] = BenchSupport::median(saves) / rawMedian;
    state.counters["rows_saved"] = BenchSupport::median(rowCounts);
}
// Ten repetitions of 20 moves, each saved (a durable commit, stated beside raw SQLite's
// durable commit of the same rows and columns).
BENCHMARK(BM_MoveTopLevelTaskWith20DescendantsAndSave)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 10); })
    ->Iterations(20)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
