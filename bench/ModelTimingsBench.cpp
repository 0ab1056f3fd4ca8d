// Starting and stopping a timer, and the running period totals of every task, on the
// model's benchmark store (1,000 tasks, 100,000 timings over ten years).
//
// Figures to meet (median): starting and stopping a timer with the timing-set assignment
// and the save, at most 5 ms (measured for the start, the stop and the two together; each
// save is a durable commit); today's, this week's, this month's and this year's totals of
// every task, together at most 50 ms.
#include "ModelBenchStore.h"

#include "model/HVCDTiming.h"
#include "model/HVCDTimingSet.h"


#include <benchmark/benchmark.h>

namespace {

enum class Measured { Start, Stop, Both };

// One start (timing created, put into its day's set, saved) and one stop (end set, sets
// recalculated, saved) on the next leaf; only the measured part is timed.
void startAndStop(benchmark::State& state, Measured measured)
{
    ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
    HVManagedObjectContext* context = store.context();
    static qsizetype next = 0;
    for (auto _ : state) {
        if (measured == Measured::Stop)
            state.PauseTiming();
        HVCDTask* leaf = store.leaves()[next++ % store.leaves().size()];
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(leaf, 0, context);
        store.delegate().saveContext(context);
        if (measured == Measured::Stop)
            state.ResumeTiming();
        if (measured == Measured::Start)
            state.PauseTiming();
        store.clock().advance(90);
        if (measured == Measured::Stop || measured == Measured::Both) {
            benchmark::DoNotOptimize(timing->stopThisTimingNow());
            store.delegate().saveContext(context);
        }
        if (measured == Measured::Start) {
            timing->stopThisTimingNow();
            store.delegate().saveContext(context);
            state.ResumeTiming();
        }
        state.PauseTiming();
        store.clock().advance(30);
        state.ResumeTiming();
    }
    if (store.delegate().failedSaves > 0)
        state.SkipWithError("a save failed");
}

void BM_StartTimer(benchmark::State& state)
{
    startAndStop(state, Measured::Start);
}
void BM_StopTimer(benchmark::State& state)
{
    startAndStop(state, Measured::Stop);
}
void BM_StartAndStopTimer(benchmark::State& state)
{
    startAndStop(state, Measured::Both);
}
BENCHMARK(BM_StartTimer)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopTimer)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAndStopTimer)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void periodTotals(benchmark::State& state, bool rounding)
{
    ModelBench::sumTotalsOfEveryTask(state, rounding, false);
}

void BM_PeriodTotalsOfEveryTask(benchmark::State& state)
{
    periodTotals(state, false);
}
BENCHMARK(BM_PeriodTotalsOfEveryTask)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_PeriodTotalsOfEveryTaskRounded(benchmark::State& state)
{
    periodTotals(state, true);
}
BENCHMARK(BM_PeriodTotalsOfEveryTaskRounded)->Apply(ModelBench::tenRepetitionsInMilliseconds);

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
