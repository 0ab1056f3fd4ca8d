// The charts' data on the model's benchmark store (1,000 tasks, 900 leaves, 100,000
// timings over ten years), computed as the chart operations compute it: a private context
// on the store's second coordinator, one snapshot, the computation. "Fresh": a new worker
// context that reads the tasks and timing sets from the file first (every request makes
// one); "warm": a worker context that has read them before.
//
// Figures to meet (median): all-time daily bar data at most 150 ms fresh and 60 ms warm,
// weekly, monthly and yearly no slower; one month daily 5 ms (warm); line and pie data of
// all time 120 ms fresh and 50 ms warm; the day span 2 ms; the hand-over of the all-time
// daily result to the main thread 1 ms; that result holds at most 8 MB.
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "charts/data/ChartComputations.h"
#include "charts/data/ChartTasks.h"
#include "charts/data/HVBarChartOperation.h"

#include "platform/objectgraph/StoreSnapshot.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>

using namespace ChartComputations;

namespace {

ChartRequest allTime(ChartPeriod period = ChartPeriod::Daily)
{
    ChartRequest r = ChartRequest::current(ChartKind::Bar, 1);
    r.startDay = HVDateRange::kAllTimeStart;
    r.endDay = HVDateRange::kAllTimeEnd;
    r.period = period;
    return r;
}

// The last whole month before the store's "now".
ChartRequest lastMonth()
{
    ChartRequest r = allTime();
    r.startDay = Calendar::daysFromCivil(2026, 11, 1);
    r.endDay = Calendar::daysFromCivil(2026, 11, 30);
    return r;
}

template <class Routine> auto inSnapshot(HVManagedObjectContext* worker, const ChartRequest& r, Routine routine)
{
    decltype(routine(worker, r)) result;
    worker->performAndWait([&] {
        const StoreSnapshot snapshot(worker);
        result = routine(worker, r);
    });
    return result;
}

template <class Routine> void fresh(benchmark::State& state, const ChartRequest& r, Routine routine)
{
    ModelBench::sharedStore();
    for (auto _ : state) {
        HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &ModelBench::secondCoordinator());
        benchmark::DoNotOptimize(inSnapshot(&worker, r, routine));
    }
}

template <class Routine> void warm(benchmark::State& state, const ChartRequest& r, Routine routine)
{
    ModelBench::sharedStore();
    HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &ModelBench::secondCoordinator());
    inSnapshot(&worker, r, routine);
    for (auto _ : state)
        benchmark::DoNotOptimize(inSnapshot(&worker, r, routine));
}

void freshRuns(benchmark::internal::Benchmark* b)
{
    BenchSupport::repeated(b, 15);
    b->Iterations(1)->UseRealTime();
}

void BM_BarChartDataFresh(benchmark::State& state)
{
    fresh(state, allTime(ChartPeriod(state.range(0))), &getBarChartData);
}
BENCHMARK(BM_BarChartDataFresh)->DenseRange(0, 3)->Apply(freshRuns);

void BM_BarChartDataWarm(benchmark::State& state)
{
    const ChartRequest r = allTime(ChartPeriod(state.range(0)));
    warm(state, r, &getBarChartData);
    HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &ModelBench::secondCoordinator());
    const BarChartData data = inSnapshot(&worker, r, &getBarChartData);
    state.counters["columns"] = double(data.numberOfColumns());
    state.counters["stacks"] = double(data.taskUUIDs.size());
    state.counters["result_MB"] = double(data.memoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BarChartDataWarm)->DenseRange(0, 3)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_BarChartDataOneMonthDailyWarm(benchmark::State& state) { warm(state, lastMonth(), &getBarChartData); }
BENCHMARK(BM_BarChartDataOneMonthDailyWarm)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_BarChartDataOneMonthDailyFresh(benchmark::State& state) { fresh(state, lastMonth(), &getBarChartData); }
BENCHMARK(BM_BarChartDataOneMonthDailyFresh)->Apply(freshRuns);

void BM_LineChartDataFresh(benchmark::State& state) { fresh(state, allTime(), &getLineChartData); }
BENCHMARK(BM_LineChartDataFresh)->Apply(freshRuns);

void BM_LineChartDataWarm(benchmark::State& state) { warm(state, allTime(), &getLineChartData); }
BENCHMARK(BM_LineChartDataWarm)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_PieChartDataFresh(benchmark::State& state) { fresh(state, allTime(), &getPieChartData); }
BENCHMARK(BM_PieChartDataFresh)->Apply(freshRuns);

void BM_PieChartDataWarm(benchmark::State& state) { warm(state, allTime(), &getPieChartData); }
BENCHMARK(BM_PieChartDataWarm)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// The day span (the store's first and last day of the given tasks' trees; no set is read)
// on a fresh worker, as a chart request makes one, with the tasks read first; the span's
// time alone.
template <class ChooseTasks> void daySpanFresh(benchmark::State& state, ChooseTasks choose)
{
    ModelBench::sharedStore();
    const ChartRequest r = allTime();
    for (auto _ : state) {
        HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &ModelBench::secondCoordinator());
        worker.performAndWait([&] {
            const StoreSnapshot snapshot(&worker);
            const QList<HVCDTask*> tasks = choose(ChartTasks(&worker, r).candidates());
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(getMinAndMaxAbsDay(tasks, &worker, r));
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        });
    }
}

void daySpanRuns(benchmark::internal::Benchmark* b)
{
    BenchSupport::repeated(b, 10, benchmark::kMillisecond);
    b->Iterations(5)->UseManualTime();
}

// Every shown task: the store walks its day index from each end.
void BM_DaySpanOfEveryShownTaskFresh(benchmark::State& state)
{
    daySpanFresh(state, [](const QList<HVCDTask*>& candidates) { return candidates; });
}
BENCHMARK(BM_DaySpanOfEveryShownTaskFresh)->Apply(daySpanRuns);

// One task with its children (the first in the tree with children): the store reads their
// rows through the task index.
void BM_DaySpanOfOneTaskFresh(benchmark::State& state)
{
    daySpanFresh(state, [](const QList<HVCDTask*>& candidates) {
        for (HVCDTask* task : candidates)
            if (task->hasChildren())
                return QList<HVCDTask*>{task};
        return QList<HVCDTask*>();
    });
}
BENCHMARK(BM_DaySpanOfOneTaskFresh)->Apply(daySpanRuns);

// Every shown task on a worker that has read every set before (the store still answers).
void BM_DaySpanWarm(benchmark::State& state)
{
    ModelBench::sharedStore();
    HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, &ModelBench::secondCoordinator());
    const ChartRequest r = allTime();
    QList<HVCDTask*> candidates;
    worker.performAndWait([&] {
        candidates = ChartTasks(&worker, r).candidates();
        getBarChartData(&worker, r);
    });
    for (auto _ : state)
        worker.performAndWait([&] { benchmark::DoNotOptimize(getMinAndMaxAbsDay(candidates, &worker, r)); });
}
BENCHMARK(BM_DaySpanWarm)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// From the worker's hand-over of the all-time daily result to the chart taking it on the
// main thread (an idle event loop, as the application's is between events).
class TimedChart : public ChartResultSink<BarChartData>
{
public:
    std::chrono::steady_clock::time_point applied;
    QEventLoop* loop = nullptr;

protected:
    void applyChartData(std::shared_ptr<const BarChartData>, quint64) override
    {
        applied = std::chrono::steady_clock::now();
        loop->quit();
    }
};

void BM_HandOverToTheMainThread(benchmark::State& state)
{
    ModelBench::sharedStore();
    OperationQueue queue;
    TimedChart chart;
    for (auto _ : state) {
        ChartRequest r = allTime();
        r.number = chart.nextRequestNumber();
        auto op = HVBarChartOperation::create(&chart, r, &ModelBench::secondCoordinator());
        std::chrono::steady_clock::time_point handedOver;
        op->setCheckpointHookForTesting([&](ChartDataOperation::Checkpoint point) {
            if (point == ChartDataOperation::Checkpoint::HandOver)
                handedOver = std::chrono::steady_clock::now();
        });
        QEventLoop loop;
        chart.loop = &loop;
        queue.addOperation(op);
        loop.exec();
        op->waitUntilFinished();
        state.SetIterationTime(std::chrono::duration<double>(chart.applied - handedOver).count());
    }
}
BENCHMARK(BM_HandOverToTheMainThread)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 10, benchmark::kMicrosecond); })
    ->Iterations(5)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
