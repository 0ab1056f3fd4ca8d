// The bar chart's queries for all tasks over all time on a worker context of the second
// coordinator, and the menu-bar search, on the model's benchmark store (1,000 tasks,
// 100,000 timings over ten years).
//
// Figures to meet (median): the bar-chart query set at most 150 ms (measured on a fresh
// worker context, which reads the tasks and timing sets from the file first, and on a
// warm one); the menu-bar search for a two-word term at most 10 ms.
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "model/queries/HVChartQueryState.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTimingSet.h"

#include <QHash>
#include <QSemaphore>

#include <benchmark/benchmark.h>

namespace {

// What the bar chart asks for all shown tasks over all time: the selected tasks in display
// order, for each its children in the tree and rounding, and the timing sets of the
// innermost tasks (and of their leaves), summed per day and task.
double barChartQueries(HVManagedObjectContext* context, const HVChartQueryState& state)
{
    const qint64 first = 0;
    const qint64 last = 99999999;
    const QList<HVCDTask*> selected =
        HVCDTask::sortArrayOfTasksByViewPosition2(HVCDTask::getSelectedCoreDataTasks2(context, state), context);
    QHash<qint64, double> perDay;
    double total = 0;
    for (const HVCDTask* task : selected) {
        if (task->numberOfVisibleInDataSelectionChildren2(state) > 0 || task->hasASelectedChildTask2(context, state))
            continue;
        const bool rounded = state.roundingEnabled && task->thisTaskOrAnyDescendantRoundsTimes();
        QList<const HVCDTask*> leaves;
        if (!task->hasChildren()) {
            leaves.append(task);
        } else {
            for (const HVCDTask* child : task->getChildTasksConsideringArchiveState2(state)) {
                if (!child->hasChildren()) {
                    leaves.append(child);
                    continue;
                }
                for (const HVCDTask* grandchild : child->getChildTasksConsideringArchiveState2(state))
                    leaves.append(grandchild);
            }
        }
        for (const HVCDTask* leaf : leaves) {
            for (const HVCDTimingSet* set : leaf->getTimingSetsBetweenWithStartHVDate(first, last, context)) {
                const double value = rounded ? set->durationWithRounding() : set->duration();
                perDay[set->absDay()] += value;
                total += value;
            }
        }
    }
    return total + double(perDay.size());
}

// Runs `work` on the worker context's own thread and waits for it.
template <class Work> double onWorker(HVManagedObjectContext* worker, Work work)
{
    double result = 0;
    QSemaphore done;
    worker->perform([&] {
        result = work();
        done.release();
    });
    done.acquire();
    return result;
}

double onWorker(HVManagedObjectContext* worker, const HVChartQueryState& state)
{
    return onWorker(worker, [&] { return barChartQueries(worker, state); });
}

// The part of a fresh worker's figure that is the store reading the tasks and their sets.
void BM_WorkerReadsTasksAndSets(benchmark::State& state)
{
    ModelBench::sharedStore();
    PersistentStoreCoordinator& coordinator = ModelBench::secondCoordinator();
    for (auto _ : state) {
        HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &coordinator);
        benchmark::DoNotOptimize(onWorker(&worker, [&] {
            const QList<HVCDTask*> tasks = HVCDTask::getAllTasks_inContext(&worker);
            return double(tasks.size() + tasks.first()->timingSets().size());
        }));
    }
}
BENCHMARK(BM_WorkerReadsTasksAndSets)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 15); })
    ->Iterations(1)
    ->UseRealTime();

void BM_BarChartQueriesFreshWorker(benchmark::State& state)
{
    ModelBench::sharedStore();
    PersistentStoreCoordinator& coordinator = ModelBench::secondCoordinator();
    const HVChartQueryState query = HVChartQueryState::current();
    for (auto _ : state) {
        HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &coordinator);
        benchmark::DoNotOptimize(onWorker(&worker, query));
    }
}
BENCHMARK(BM_BarChartQueriesFreshWorker)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 15); })
    ->Iterations(1)
    ->UseRealTime();

void BM_BarChartQueriesWarmWorker(benchmark::State& state)
{
    ModelBench::sharedStore();
    HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &ModelBench::secondCoordinator());
    const HVChartQueryState query = HVChartQueryState::current();
    onWorker(&worker, query);
    for (auto _ : state)
        benchmark::DoNotOptimize(onWorker(&worker, query));
}
BENCHMARK(BM_BarChartQueriesWarmWorker)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// A two-word search as typed into the panel's field; the terms alternate so that every
// search changes the flags.
void BM_MenuBarSearchTwoWords(benchmark::State& state)
{
    HVManagedObjectContext* context = ModelBench::sharedStore().context();
    const QString terms[] = {QStringLiteral("client 3"), QStringLiteral("project activity")};
    int n = 0;
    for (auto _ : state)
        HVCDTask::setTasksContainingStringAndAncestorsVisibleDuringSearchAndHideOthers(terms[n++ % 2], context);
}
BENCHMARK(BM_MenuBarSearchTwoWords)->Apply(ModelBench::tenRepetitionsInMilliseconds);

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
