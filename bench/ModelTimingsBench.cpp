// Starting and stopping a timer, and the running period totals of every task, on the
// model's benchmark store (1,000 tasks, 100,000 timings over ten years).
//
// Figures to meet (median): starting and stopping a timer with the timing-set assignment
// and the save, at most 5 ms (measured for the start, the stop and the two together; each
// save is a durable commit, also stated as a ratio to raw SQLite's own durable commit in
// the same run); today's, this week's, this month's and this year's totals of every task,
// together at most 10 ms, with the rounding switch off or on, and right after one set
// changed (the context's log of changes tells each task whether the change is its own).
// Also measured: the running timings asked for right after every timing of ten years was
// read (100,000 and 300,000 timings): part of a quit after the main window showed all time
// (at most 300 ms in all, measured on the real program).
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

enum class Measured { Start, Stop, Both };

// One start (timing created, put into its day's set, saved) and one stop (end set, sets
// recalculated, saved) on the next leaf; only the measured part is timed. Each measured
// save is followed (timers paused) by raw SQLite's own durable commit of the same rows
// (ModelBench::SameRowsRawCommit), so the saves are stated as a ratio to it: the disk
// alone moves a commit between 0.3 and 4 ms.
void startAndStop(benchmark::State& state, Measured measured)
{
    ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
    HVManagedObjectContext* context = store.context();
    static ModelBench::SameRowsRawCommit raw(store.storePath());
    static qsizetype next = 0;
    std::vector<double> operation, saves, rawCommits;
    // Each measured save is followed (timers paused) by raw SQLite rewriting its rows.
    double rawMs = 0;
    double saveCpu = 0;
    std::vector<double> saveCpus;
    auto timedSave = [&](double* total, bool measuredSave) {
        if (measuredSave) {
            state.PauseTiming();
            raw.note(context);
            state.ResumeTiming();
        }
        BenchSupport::Stopwatch watch;
        store.delegate().saveContext(context);
        *total += watch.wallMs();
        if (measuredSave)
            saveCpu += watch.cpuMs();
        if (measuredSave) {
            state.PauseTiming();
            rawMs += raw.commitMs();
            state.ResumeTiming();
        }
    };
    for (auto _ : state) {
        double saved = 0;
        double stopMsAdd = 0;
        rawMs = 0;
        BenchSupport::Stopwatch watch;
        if (measured == Measured::Stop)
            state.PauseTiming();
        HVCDTask* leaf = store.leaves()[next++ % store.leaves().size()];
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(leaf, 0, context);
        double notMeasuredSave = 0;
        const double startWork = watch.wallMs();
        timedSave(measured == Measured::Stop ? &notMeasuredSave : &saved, measured != Measured::Stop);
        double startMs = startWork + (measured == Measured::Stop ? notMeasuredSave : saved);
        if (measured == Measured::Stop)
            state.ResumeTiming();
        if (measured == Measured::Start)
            state.PauseTiming();
        store.clock().advance(90);
        watch.start();
        if (measured == Measured::Stop || measured == Measured::Both) {
            benchmark::DoNotOptimize(timing->stopThisTimingNow());
            const double stopWork = watch.wallMs();
            const double before = saved;
            timedSave(&saved, true);
            watch.start();
            stopMsAdd = stopWork + (saved - before);
        }
        double stopMs = stopMsAdd;
        if (measured == Measured::Start) {
            timing->stopThisTimingNow();
            store.delegate().saveContext(context);
            state.ResumeTiming();
        }
        state.PauseTiming();
        operation.push_back(measured == Measured::Start ? startMs
                            : measured == Measured::Stop ? stopMs
                                                         : startMs + stopMs);
        saves.push_back(saved);
        rawCommits.push_back(rawMs);
        saveCpus.push_back(saveCpu);
        saveCpu = 0;
        store.clock().advance(30);
        state.ResumeTiming();
    }
    if (store.delegate().failedSaves > 0)
        state.SkipWithError("a save failed");
    const double rawMedian = BenchSupport::median(rawCommits);
    state.counters["operation_median_ms"] = BenchSupport::median(operation);
    state.counters["save_median_ms"] = BenchSupport::median(saves);
    state.counters["save_cpu_median_ms"] = BenchSupport::median(saveCpus);
    state.counters["raw_commit_median_ms"] = rawMedian;
    state.counters["save_ratio_to_raw_commit"] = BenchSupport::median(saves) / rawMedian;
    state.counters["operation_ratio_to_raw_commit"] = BenchSupport::median(operation) / rawMedian;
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
// Ten repetitions of 30 starts or stops each.
void thirtyTenTimes(benchmark::internal::Benchmark* b)
{
    BenchSupport::repeated(b, 10);
    b->Iterations(30)->UseRealTime();
}
BENCHMARK(BM_StartTimer)->Apply(thirtyTenTimes);
BENCHMARK(BM_StopTimer)->Apply(thirtyTenTimes);
BENCHMARK(BM_StartAndStopTimer)->Apply(thirtyTenTimes);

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

// Before each sum, one set of a leaf changes its stored duration by a second (as an edit
// of one of its timings changes it; back and forth, so the store ends as it began). Every
// task asks the context's log of changes whether the change is one of its sets; the
// changed task's sums are checked against its sets and summed again from the changed day:
// the cost of the first totals after any change of a set.
void BM_PeriodTotalsOfEveryTaskAfterASetChanged(benchmark::State& state)
{
    ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
    HVCDTimingSet* set = store.leaves().last()->timingSets().first();
    const double stored = set->durationExcludingRunningTimings();
    double step = 1;
    ModelBench::sumTotalsOfEveryTask(state, false, false, [&] {
        set->setDurationExcludingRunningTimings(set->durationExcludingRunningTimings() + step);
        step = -step;
    });
    set->setDurationExcludingRunningTimings(stored);
    store.delegate().saveContext(store.context());
}
BENCHMARK(BM_PeriodTotalsOfEveryTaskAfterASetChanged)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// The running timings asked for ten times in a row right after every timing of ten years was
// read (a table of all time is open: a quit asks twice or so, the panel's rows once each),
// in a fresh context of a store of 100,000 or 300,000 timings: the first look-up (first_ms),
// the second (second_ms), the slowest of the ten (slowest_ms: the one that builds the index
// of end dates, after the first ones walked the timings) and the tenth (tenth_ms). The read,
// the context's teardown and the store's opening are not timed.
void BM_RunningTimingsAfterEveryTimingRead(benchmark::State& state)
{
    const QString& file = ModelBench::tenYearStoreFile(int(state.range(0)));
    constexpr int kLookUps = 10;
    std::vector<std::vector<double>> times(kLookUps);
    std::vector<double> slowest;
    qsizetype running = -1;
    for (auto _ : state) {
        state.PauseTiming();
        ModelBench::OpenedStore store = ModelBench::openStore(file, &state);
        if (!store)
            return;
        HVManagedObjectContext* context = store.context.get();
        benchmark::DoNotOptimize(context->executeFetchRequest(FetchRequest(HVEntity::Timing)).size());
        state.ResumeTiming();
        double most = 0;
        for (int i = 0; i < kLookUps; ++i) {
            BenchSupport::Stopwatch watch;
            const qsizetype found =
                HVCDTiming::getRunningTimings_inContext(context).value_or(QList<HVCDTiming*>()).size();
            times[size_t(i)].push_back(watch.wallMs());
            most = std::max(most, times[size_t(i)].back());
            if (running >= 0 && found != running)
                state.SkipWithError("the look-ups disagree");
            running = found;
        }
        slowest.push_back(most);
        state.PauseTiming();
        store.close();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = BenchSupport::median(times.front());
    state.counters["second_ms"] = BenchSupport::median(times[1]);
    state.counters["slowest_ms"] = BenchSupport::median(slowest);
    state.counters["tenth_ms"] = BenchSupport::median(times.back());
    state.counters["running"] = double(running);
}
BENCHMARK(BM_RunningTimingsAfterEveryTimingRead)->Arg(100000)->Arg(300000)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond), 5);
});

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
