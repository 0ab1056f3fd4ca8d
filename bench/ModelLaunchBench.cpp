// What the launch waits for, on the model's benchmark store (1,000 tasks, 100,000
// timings over ten years, three timers running): opening the store on a new coordinator
// and reading what the first screen shows (every task, the preferences, the running
// timings, the timing sets of the current periods: from the first day of this year or
// this week, whichever is earlier, to today), the rest of the store left unread; beside
// it, opening and reading everything, and raw SQLite stepping through the first screen's
// rows.
//
// Figure to meet (median, pinned to two cores): opening and reading the first screen's
// rows, at most 150 ms.
//
// Beside them, on the kept stores of ten years of 10,000 and 300,000 timings: the launch's
// read of the current periods' sets (HVHistoryTotals::readWindow) in a context that holds
// the tasks already, against raw SQLite stepping through the same rows. The launch should
// not grow with the density of the history beyond what the rows themselves cost.
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "model/queries/HVHistoryTotals.h"
#include "model/store/HVModelSchema.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/dates/DateAdditions.h"

#include "platform/objectgraph/RowFilter.h"

#include <QFile>

#include <limits>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The store with three timers running (made once).
ModelBench::ModelBenchStore& launchStore()
{
    static ModelBench::ModelBenchStore& store = [] () -> ModelBench::ModelBenchStore& {
        ModelBench::ModelBenchStore& s = ModelBench::sharedStore();
        for (int i = 0; i < 3; ++i)
            HVCDTiming::createRunningTimingNowForTask(s.leaves()[i * 100], 0, s.context());
        s.delegate().saveContext(s.context());
        return s;
    }();
    return store;
}

// The first day whose sets the first screen's totals read, and today.
std::pair<qint64, qint64> currentPeriodDays()
{
    const qint64 today = DateAdditions::hvDateTodayWithHourCutoff(0);
    const qint64 first = std::min(DateAdditions::hvDateFirstDayOfCurrentYearWithHourCutoff(0),
                                  DateAdditions::hvDateFirstDayOfCurrentWeekWithHourCutoff(0));
    return {first, today};
}

struct Opened
{
    std::unique_ptr<PersistentStoreCoordinator> coordinator;
    std::unique_ptr<HVManagedObjectContext> context;
    qsizetype objects = 0;
};

Opened open(const QString& path)
{
    Opened o;
    o.coordinator = std::make_unique<PersistentStoreCoordinator>(&HVModelSchema::model());
    if (!o.coordinator->addStore(path))
        qFatal("cannot open the benchmark store");
    o.context = std::make_unique<HVManagedObjectContext>(ConcurrencyType::MainQueue, o.coordinator.get());
    return o;
}

Opened openAndReadFirstScreen(const QString& path)
{
    Opened o = open(path);
    const auto [first, today] = currentPeriodDays();
    o.objects += o.context->executeFetchRequest(FetchRequest(HVEntity::Task)).size();
    o.objects += o.context->executeFetchRequest(FetchRequest(HVEntity::Preferences)).size();
    o.objects += o.context
                     ->fetchRows(FetchRequest(HVEntity::Timing), RowFilter().where("endDate", RowFilter::Equal, QVariant::fromValue(Date::referenceDate())))
                     .size();
    o.objects += o.context
                     ->fetchRows(FetchRequest(HVEntity::TimingSet), RowFilter().between("absDay", first, today))
                     .size();
    return o;
}

Opened openAndReadEverything(const QString& path)
{
    Opened o = open(path);
    for (const QString& entity : {HVEntity::Task, HVEntity::Preferences, HVEntity::Origin, HVEntity::Timing,
                                  HVEntity::TimingSet, HVEntity::ExportPreferences})
        o.objects += o.context->executeFetchRequest(FetchRequest(entity)).size();
    // The links between timings and sets too.
    const ObjectList sets = o.context->executeFetchRequest(FetchRequest(HVEntity::TimingSet));
    if (!sets.isEmpty())
        benchmark::DoNotOptimize(sets.front()->toManyCount("timings"));
    return o;
}

// Raw SQLite: a new connection stepping through the same rows, every column read.
qsizetype rawFirstScreen(const QString& path)
{
    const auto [first, today] = currentPeriodDays();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    qsizetype rows = 0;
    const char* queries[] = {"SELECT * FROM ZHVCDTask", "SELECT * FROM ZHVCDPreferences",
                             "SELECT * FROM ZHVCDTiming WHERE endDate = 0",
                             "SELECT * FROM ZHVCDTimingSet WHERE absDay >= ?1 AND absDay <= ?2"};
    for (const char* sql : queries) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (sqlite3_bind_parameter_count(st) == 2) {
            sqlite3_bind_int64(st, 1, first);
            sqlite3_bind_int64(st, 2, today);
        }
        const int cols = sqlite3_column_count(st);
        qint64 sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_TEXT:
                    sink += sqlite3_column_bytes(st, c);
                    (void)sqlite3_column_text(st, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(st, c));
                    break;
                default:
                    sink += sqlite3_column_int64(st, c);
                }
            }
        }
        benchmark::DoNotOptimize(sink);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

void BM_OpenAndReadFirstScreen(benchmark::State& state)
{
    ModelBench::ModelBenchStore& store = launchStore();
    double layer = 0, layerCpu = 0, raw = 0;
    qsizetype objects = 0, rows = 0;
    for (auto _ : state) {
        BenchSupport::Stopwatch watch;
        Opened o = openAndReadFirstScreen(store.storePath());
        layer = watch.wallMs();
        layerCpu = watch.cpuMs();
        objects = o.objects;
        state.PauseTiming();
        o = Opened();
        watch.start();
        rows = rawFirstScreen(store.storePath());
        raw = watch.wallMs();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    state.counters["raw_rows"] = double(rows);
    state.counters["layer_ms"] = layer;
    state.counters["layer_cpu_ms"] = layerCpu;
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = layer / raw;
}
BENCHMARK(BM_OpenAndReadFirstScreen)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 15); })
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_OpenAndReadEverything(benchmark::State& state)
{
    ModelBench::ModelBenchStore& store = launchStore();
    qsizetype objects = 0;
    for (auto _ : state) {
        Opened o = openAndReadEverything(store.storePath());
        objects = o.objects;
        state.PauseTiming();
        o = Opened();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_OpenAndReadEverything)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 7); })
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Raw SQLite on a new connection stepping through the window's sets, every column read:
// each row looked up through the day index, or the table walked in key order over the
// span of the window's keys (what the store does when that is cheaper), or each row looked
// up by its key in key order, the keys taken from the day index alone.
enum class RawWalk { ThroughIndex, ByKeys, SortedKeys };
qsizetype rawWindow(const QString& file, HVHistoryTotals::Window window, RawWalk walk, std::vector<double>* times)
{
    BenchSupport::Stopwatch watch;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    qint64 low = 0, high = std::numeric_limits<qint64>::max();
    if (walk == RawWalk::ByKeys) {
        sqlite3_prepare_v2(db, "SELECT min(Z_PK), max(Z_PK) FROM ZHVCDTimingSet WHERE absDay >= ?1 AND absDay <= ?2",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, window.first);
        sqlite3_bind_int64(st, 2, window.last);
        if (sqlite3_step(st) == SQLITE_ROW) {
            low = sqlite3_column_int64(st, 0);
            high = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_prepare_v2(db,
                       walk == RawWalk::ByKeys
                           ? "SELECT * FROM ZHVCDTimingSet WHERE Z_PK BETWEEN ?3 AND ?4 AND +absDay >= ?1 AND "
                             "+absDay <= ?2 ORDER BY Z_PK"
                       : walk == RawWalk::SortedKeys
                           ? "SELECT * FROM ZHVCDTimingSet WHERE Z_PK IN (SELECT Z_PK FROM ZHVCDTimingSet WHERE "
                             "absDay >= ?1 AND absDay <= ?2) ORDER BY Z_PK"
                           : "SELECT * FROM ZHVCDTimingSet WHERE absDay >= ?1 AND absDay <= ?2 ORDER BY Z_PK",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, window.first);
    sqlite3_bind_int64(st, 2, window.last);
    if (walk == RawWalk::ByKeys) {
        sqlite3_bind_int64(st, 3, low);
        sqlite3_bind_int64(st, 4, high);
    }
    const int cols = sqlite3_column_count(st);
    qint64 sink = 0;
    qsizetype rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c)
            sink += sqlite3_column_type(st, c) == SQLITE_FLOAT ? qint64(sqlite3_column_double(st, c))
                                                               : sqlite3_column_int64(st, c);
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(st);
    sqlite3_close(db);
    times->push_back(watch.wallMs());
    return rows;
}

void BM_LaunchWindowOfTenYears(benchmark::State& state)
{
    const QString& file = ModelBench::tenYearStoreFile(int(state.range(0)));
    const HVHistoryTotals::Window window = HVHistoryTotals::currentPeriods(0);
    std::vector<double> rawIndex, rawKeys, rawSorted;
    qsizetype sets = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ModelBench::OpenedStore store = ModelBench::openStore(file, &state);
        if (!store)
            return;
        benchmark::DoNotOptimize(store.context->executeFetchRequest(FetchRequest(HVEntity::Task)).size());
        state.ResumeTiming();
        if (!HVHistoryTotals::readWindow(store.context.get(), window))
            state.SkipWithError("the window's read failed");
        state.PauseTiming();
        sets = store.context->registeredObjectCount();
        store.close();
        rows = rawWindow(file, window, RawWalk::ThroughIndex, &rawIndex);
        rawWindow(file, window, RawWalk::ByKeys, &rawKeys);
        rawWindow(file, window, RawWalk::SortedKeys, &rawSorted);
        state.ResumeTiming();
    }
    state.counters["objects"] = double(sets);
    state.counters["raw_rows"] = double(rows);
    state.counters["raw_index_ms"] = BenchSupport::median(rawIndex);
    state.counters["raw_keys_ms"] = BenchSupport::median(rawKeys);
    state.counters["raw_sorted_keys_ms"] = BenchSupport::median(rawSorted);
}
BENCHMARK(BM_LaunchWindowOfTenYears)->Arg(10000)->Arg(300000)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond), 5);
});

// The total over the current periods' days once their sets are in memory, as the total
// fields ask it when the history's sums come in (the archived tasks left out): no store
// read, only the days' sets looked up, put in their order and filtered.
#ifndef HV_ITER
#define HV_ITER 20
#endif
void BM_WindowTotalInMemory(benchmark::State& state)
{
    const QString& file = ModelBench::tenYearStoreFile(int(state.range(0)));
    const HVHistoryTotals::Window window = HVHistoryTotals::currentPeriods(0);
    ModelBench::OpenedStore store = ModelBench::openStore(file, &state);
    if (!store)
        return;
    benchmark::DoNotOptimize(store.context->executeFetchRequest(FetchRequest(HVEntity::Task)).size());
    if (!HVHistoryTotals::readWindow(store.context.get(), window)) {
        state.SkipWithError("the window's read failed");
        return;
    }
    HVTotalsOptions options;
    options.excludingArchivedTasks = true;
    double total = 0;
    for (auto _ : state)
        total = HVCDTimingSet::getTotalTimeInSecondsBetweenHVDate(window.first, window.last, options,
                                                                    store.context.get());
    state.counters["sets"] = double(store.context->registeredObjectCount());
    state.counters["total_h"] = total / 3600;
    store.close();
}
BENCHMARK(BM_WindowTotalInMemory)->Arg(10000)->Arg(300000)->Apply([](auto* b) {
    BenchSupport::repeated(b->Iterations(HV_ITER)->Unit(benchmark::kMillisecond), 5);
});

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
