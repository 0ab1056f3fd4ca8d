// The object store against raw SQLite on a store shaped like ten years of heavy use:
// 1,000 parents in three tiers, 100,000 timings (each linked to one parent and one or two
// days), 80,000 days, 10 origins. Every figure is measured beside raw SQLite doing the same
// work on the same file in the same run; the counters give the ratio. Each benchmark runs
// repeatedly and reports the median and the spread (BenchSupport.h); run it pinned with
// `taskset -c 0,1` (as `make bench` does) or `taskset -c 0`.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHV_BUILD_TESTS=OFF -DHV_BUILD_BENCH=ON
//   cmake --build build/bench --target objectgraph_bench && taskset -c 0,1 build/bench/bench/objectgraph_bench
#include "BenchSupport.h"

#include "platform/objectgraph/FetchRequest.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

using namespace pred;

namespace {

// The store turns SQLite's count of its memory off for speed; "sqlite_MB" below reads
// it, so this process counts it, fixed before the library's first use.
[[maybe_unused]] const bool sqliteMemoryCounted =
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;

// Relationships are declared from both sides, each naming the other as its inverse, so a change to
// one side needs the same change on the other. The raw SQL below uses the tables and columns that
// come from these names (ZTiming, startDate, Z_Day_timings), so renaming an entity or attribute
// means editing those statements too.
std::unique_ptr<ManagedObjectModel> makeModel()
{
    auto m = std::make_unique<ManagedObjectModel>(1);
    m->addEntity("Parent")
        .addAttribute("name", AttributeType::String)
        .addAttribute("uuid", AttributeType::String, {}, Indexed::Yes)
        .addAttribute("rounding", AttributeType::Int16, -1)
        .addAttribute("isArchived", AttributeType::Bool, false)
        .addAttribute("created", AttributeType::Date)
        .addToOne("parent", "Parent", "children")
        .addToMany("children", "Parent", "parent", DeleteRule::Cascade)
        .addToMany("timings", "Timing", "parent", DeleteRule::Cascade);
    // Timing.days and Day.timings form the many-to-many link, whose rows the raw code reads and
    // writes in Z_Day_timings, with the day in Z_SRC and the timing in Z_DST.
    m->addEntity("Timing")
        .addAttribute("startDate", AttributeType::Date)
        .addAttribute("endDate", AttributeType::Date)
        .addAttribute("note", AttributeType::String)
        .addAttribute("uuid", AttributeType::String)
        .addAttribute("newDayOffset", AttributeType::Int32, -1)
        .addToOne("parent", "Parent", "timings")
        .addToOne("origin", "Origin", "timings")
        .addToMany("days", "Day", "timings");
    // absDay is the indexed attribute that BM_FetchByIndexedAttribute filters on, through the
    // store and through raw SQL.
    m->addEntity("Day")
        .addAttribute("absDay", AttributeType::Int32, {}, Indexed::Yes)
        .addAttribute("duration", AttributeType::Double)
        .addAttribute("cachedRounding", AttributeType::Int16, -1)
        .addToMany("timings", "Timing", "days");
    m->addEntity("Origin")
        .addAttribute("udid", AttributeType::String)
        .addAttribute("uid", AttributeType::Int32)
        .addToMany("timings", "Timing", "origin");
    // Comes after the last entity because relationships name their targets by string, and Parent
    // refers to Timing before Timing is added.
    m->finalize();
    return m;
}

// A small generator with a fixed seed: each fresh instance yields the same sequence. The test data
// is therefore repeatable, and BM_Insert100kLinkedAndSave can replay the draws of addTimings in
// its raw half.
struct Lcg
{
    quint64 s = 0x2545F4914F6CDD1DULL;
    quint32 next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 of the 64 bits; the low bits of a generator with a power-of-two modulus
        // repeat after short periods.
        return quint32(s >> 33);
    }
    // Gives 0 to n - 1, so below(4) is 0, 1, 2 or 3. n must be positive, since zero would divide
    // by zero.
    int below(int n) { return int(next() % quint32(n)); }
};

// One model serves every coordinator, which is handed its address, so it has to outlive them. The
// static Loaded objects further down call this while they are being built, so they are destroyed
// before it.
const ManagedObjectModel& model()
{
    static auto m = makeModel();
    return *m;
}

// The file stays in the temporary directory between runs. After a change to the model or the
// generated data, use another name or delete the file, or ensureStore will go on using the old
// contents.
QString storePath()
{
    return QDir::temp().filePath("hv_objectgraph_bench_v1.sqlite");
}

// Adds `count` timings to `ctx`, each to a random leaf parent and one or two days.
void addTimings(ManagedObjectContext& ctx, const ObjectList& leaves, const ObjectList& days,
                const ObjectList& origins, int count, Lcg& rng)
{
    // The order of the random draws is a contract: start, length, note, uuid, parent, origin, day,
    // second day. The raw loop in BM_Insert100kLinkedAndSave makes the same draws in the same
    // order, so a draw added, dropped or moved here must be changed there as well.
    for (int i = 0; i < count; ++i) {
        auto* t = ctx.insertNewObject("Timing");
        // 315360000 is 3650 times 86400, so the starts spread over ten years of seconds.
        double start = 3.0e8 + double(rng.below(315360000));
        t->setValue("startDate", QVariant::fromValue(Date(start)));
        // The length is 60 to 7259 seconds, so the end is always after the start.
        t->setValue("endDate", QVariant::fromValue(Date(start + 60 + rng.below(7200))));
        // About one timing in four gets a note; for the others the attribute is not set.
        if (rng.below(4) == 0)
            t->setValue("note", QStringLiteral("Note %1").arg(i));
        // The random number is shifted up 20 bits and i fills the gap, so the values differ within
        // one call as long as count stays at or below 1,048,576. With a draw of 1 and i = 5 the
        // number is 1048581, seven digits padded with nine x to the 16 bytes that fromRfc4122
        // needs. The largest number, just under 2 to the power 51, has 16 digits and still fits.
        t->setValue("uuid",
                    QUuid::fromRfc4122(
                        QByteArray::number(quint64(rng.next()) << 20 | quint64(i)).leftJustified(16, 'x'))
                        .toString(QUuid::WithoutBraces)
                        .toUpper());
        t->setValue("newDayOffset", 0);
        t->setToOne("parent", leaves[rng.below(int(leaves.size()))]);
        t->setToOne("origin", origins[rng.below(int(origins.size()))]);
        int d = rng.below(int(days.size()));
        t->addToMany("days", days[d]);
        // About one timing in five also gets the following day, unless d is already the last
        // index. The draw stands before the bounds check so that it is made on every pass, which
        // keeps the sequence in step with the raw loop.
        if (rng.below(5) == 0 && d + 1 < days.size())
            t->addToMany("days", days[d + 1]);
    }
}

// Makes the store once (it is reused by later runs).
void ensureStore()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // An existing file is taken as it stands; only its presence is checked.
    if (QFile::exists(storePath()))
        return;
    // Side files left from a deleted store belong to a database that is gone and must not be
    // paired with the new one.
    QFile::remove(storePath() + "-wal");
    QFile::remove(storePath() + "-shm");
    PersistentStoreCoordinator psc(&model());
    StoreError e;
    if (!psc.addStore(storePath(), {}, &e))
        qFatal("%s", qPrintable(e.message));
    // Declared after the coordinator it points to, so it is destroyed first.
    ManagedObjectContext ctx(ConcurrencyType::MainQueue, &psc);
    Lcg rng;
    ObjectList tier1, tier2, tier3, days, origins;
    // Inserts one Parent under `up`, or a top-level one when `up` is null. The running number i, 0
    // to 999 over the three tiers, makes the name, uuid and creation date distinct.
    auto parent = [&](ManagedObject* up, int i) {
        auto* p = ctx.insertNewObject("Parent");
        p->setValue("name", QStringLiteral("Task %1").arg(i));
        p->setValue("uuid", QUuid::fromRfc4122(QByteArray::number(i).leftJustified(16, 'p'))
                                .toString(QUuid::WithoutBraces)
                                .toUpper());
        p->setValue("created", QVariant::fromValue(Date(3.0e8 + i)));
        p->setToOne("parent", up);
        return p;
    };
    // The modulo spreads children evenly: 100 top parents get three children each, and those 300
    // get two each. The last tier takes numbers 400 to 999, and the raw insert counts on that
    // order when it picks keys 401 to 1000.
    for (int i = 0; i < 100; ++i)
        tier1 << parent(nullptr, i);
    for (int i = 0; i < 300; ++i)
        tier2 << parent(tier1[i % 100], 100 + i);
    for (int i = 0; i < 600; ++i)
        tier3 << parent(tier2[i % 300], 400 + i);
    for (int i = 0; i < 80000; ++i) {
        auto* d = ctx.insertNewObject("Day");
        // Eight consecutive days share one absDay: i = 0 to 7 give 3000, and i = 79999 gives
        // 12999. A lookup of any value in that range therefore matches eight rows.
        d->setValue("absDay", 3000 + i / 8);
        d->setValue("duration", double(rng.below(30000)));
        days << d;
    }
    for (int i = 0; i < 10; ++i) {
        auto* o = ctx.insertNewObject("Origin");
        o->setValue("udid", QStringLiteral("device-%1").arg(i));
        o->setValue("uid", 500 + i);
        origins << o;
    }
    // Only the third tier is passed, so timings hang on leaf parents alone.
    addTimings(ctx, tier3, days, origins, 100000, rng);
    if (!ctx.save(&e))
        qFatal("%s", qPrintable(e.message));
}

// Goes through nanoseconds to keep fractions of a millisecond, which single fetches need.
double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Bytes in use on the heap (freed memory kept by the allocator does not count).
double heapMB()
{
    // Blocks that malloc maps directly are counted in hblkhd and not in uordblks, so the sum needs
    // both.
    return double(mallinfo2().uordblks + mallinfo2().hblkhd) / (1024.0 * 1024.0);
}

// Opens an existing file only, as no create flag is given; the caller closes the handle. In WAL
// mode, synchronous=FULL syncs the log at each commit, which makes a raw commit durable and so
// comparable with a save of the store.
sqlite3* rawOpen(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    return db;
}

// Raw stepping through every row of every table, reading every column.
void rawReadAll(const QString& path)
{
    sqlite3* db = rawOpen(path);
    for (const char* table : {"ZParent", "ZTiming", "ZDay", "ZOrigin", "Z_Day_timings"}) {
        sqlite3_stmt* st = nullptr;
        QByteArray sql = QByteArray("SELECT * FROM ") + table;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        int cols = sqlite3_column_count(st);
        // Summing what is read and handing the sum to DoNotOptimize keeps the compiler from
        // dropping the reads.
        qint64 sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_TEXT:
                    sink += sqlite3_column_bytes(st, c);
                    (void)sqlite3_column_text(st, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(st, c));
                    break;
                // Integers and nulls both land here; SQLite returns 0 for a null read as an
                // integer, so unset columns add nothing.
                default:
                    sink += sqlite3_column_int64(st, c);
                }
            }
        benchmark::DoNotOptimize(sink);
        // Must come before the close, because sqlite3_close refuses a connection that still has
        // open statements.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// An opened store with its context and the number of objects fetched. Assigning an empty Loaded
// over it releases everything at a chosen moment, which the benchmarks do while their timers are
// paused.
struct Loaded
{
    std::unique_ptr<PersistentStoreCoordinator> psc;
    std::unique_ptr<ManagedObjectContext> ctx;
    qsizetype objects = 0;
};

Loaded openAndLoad(const QString& path)
{
    Loaded l;
    l.psc = std::make_unique<PersistentStoreCoordinator>(&model());
    if (!l.psc->addStore(path))
        qFatal("cannot open the store");
    l.ctx = std::make_unique<ManagedObjectContext>(ConcurrencyType::MainQueue, l.psc.get());
    // The sizes add up to 181,010 for a store as ensureStore makes it: 1,000 + 100,000 + 80,000 +
    // 10. BM_MemoryOfTheLoadedStore divides by this sum.
    for (const char* e : {"Parent", "Timing", "Day", "Origin"})
        l.objects += l.ctx->executeFetchRequest(FetchRequest(e)).size();
    // The many-to-many links too, so every relationship is in memory.
    auto days = l.ctx->executeFetchRequest(FetchRequest("Day", {}, {}));
    // front() needs at least one Day in the store.
    benchmark::DoNotOptimize(days.front()->toManyCount("timings"));
    return l;
}

// Opening the store and fetching every object, against raw stepping through the same
// rows, in wall and CPU time (CPU of the whole process: a layer that used other threads
// would show a CPU time above its wall time). The benchmark's own time is the layer's;
// raw SQLite and the teardown run with the timers paused. Repetitions alternate which of
// the two runs first.
void BM_OpenAndFetchEverything(benchmark::State& state)
{
    ensureStore();
    // Static, so it counts across calls: the first call runs raw first, the second the layer
    // first, and so on. Whichever runs second finds the file already in the page cache, and
    // alternating shares out that advantage.
    static int repetition = 0;
    const bool rawFirst = repetition++ % 2 == 0;
    double rawWall = 0, rawCpu = 0, layerWall = 0, layerCpu = 0, layerSys = 0, rawSys = 0;
    long layerFaults = 0, rawFaults = 0;
    for (auto _ : state) {
        // Has to be called with the timers running, since it pauses them on entry and resumes them
        // on exit.
        auto raw = [&] {
            state.PauseTiming();
            BenchSupport::Stopwatch watch;
            rawReadAll(storePath());
            rawWall = watch.wallMs();
            rawCpu = watch.cpuMs();
            rawSys = watch.systemMs();
            rawFaults = watch.pageFaults();
            state.ResumeTiming();
        };
        if (rawFirst)
            raw();
        BenchSupport::Stopwatch watch;
        Loaded l = openAndLoad(storePath());
        layerWall = watch.wallMs();
        layerCpu = watch.cpuMs();
        layerSys = watch.systemMs();
        layerFaults = watch.pageFaults();
        state.PauseTiming();
        // Releases the store here because the destructor at the end of the loop body would run
        // with the timers on.
        l = Loaded();
        state.ResumeTiming();
        if (!rawFirst)
            raw();
    }
    // Set after the loop from the last pass, which is the only one with Iterations(1). Ratios are
    // layer over raw: 300 ms against 200 ms gives 1.5, and a larger figure means a slower layer.
    state.counters["raw_ms"] = rawWall;
    state.counters["raw_cpu_ms"] = rawCpu;
    state.counters["layer_ms"] = layerWall;
    state.counters["layer_cpu_ms"] = layerCpu;
    state.counters["ratio"] = layerWall / rawWall;
    state.counters["ratio_cpu"] = layerCpu / rawCpu;
    state.counters["layer_cpu_per_wall"] = layerCpu / layerWall;
    state.counters["layer_sys_ms"] = layerSys;
    state.counters["raw_sys_ms"] = rawSys;
    state.counters["layer_page_faults"] = double(layerFaults);
    state.counters["raw_page_faults"] = double(rawFaults);
}
// Without MeasureProcessCPUTime the library counts the CPU time of the main thread only and would
// miss work done on others.
BENCHMARK(BM_OpenAndFetchEverything)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 11); })
    ->Iterations(1)
    ->MeasureProcessCPUTime();

// Resident memory of the process (pages in RAM).
double residentMB()
{
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes are 100
    // MB. An unreadable file gives 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The heap the loaded store holds (allocated bytes), and the resident memory it adds
// (measured after giving free memory back to the system).
void BM_MemoryOfTheLoadedStore(benchmark::State& state)
{
    ensureStore();
    for (auto _ : state) {
        // Trimming before the first reading keeps free pages from earlier work out of the
        // baseline; otherwise the load could reuse them and seem to add less.
        malloc_trim(0);
        double before = heapMB();
        double residentBefore = residentMB();
        Loaded l = openAndLoad(storePath());
        double added = heapMB() - before;
        state.counters["added_MB"] = added;
        state.counters["resident_added_MB"] = residentMB() - residentBefore;
        // For example, 100 MB added over 181,010 objects is about 579 bytes each.
        state.counters["bytes_per_object"] = added * 1024 * 1024 / double(l.objects);
        // Read while the store is still open. The count covers every SQLite connection in the
        // process.
        state.counters["sqlite_MB"] = double(sqlite3_memory_used()) / (1024.0 * 1024.0);
        state.PauseTiming();
        l = Loaded();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryOfTheLoadedStore)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 3); })
    ->Iterations(1);

// Looks up one random absDay per iteration through the store, then through a prepared raw
// statement. Only the store's time goes to the library; both go into vectors for the medians.
void BM_FetchByIndexedAttribute(benchmark::State& state)
{
    ensureStore();
    // Static, so only the first call pays for loading; the store then stays in memory until the
    // process ends.
    static Loaded l = openAndLoad(storePath());
    sqlite3* db = rawOpen(storePath());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ZDay WHERE absDay = ?", -1, &st, nullptr);
    // Starts afresh on each call, so every repetition asks for the same days in the same order.
    Lcg rng;
    std::vector<double> raw, layer;
    qsizetype found = 0;
    for (auto _ : state) {
        int day = 3000 + rng.below(10000);
        QElapsedTimer t;
        t.start();
        auto r = l.ctx->executeFetchRequest(FetchRequest("Day", key("absDay") == day));
        layer.push_back(ms(t));
        // The library expects seconds, while ms() gives milliseconds.
        state.SetIterationTime(layer.back() / 1000.0);
        found += r.size();
        t.restart();
        sqlite3_bind_int(st, 1, day);
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        // A statement that has been stepped must be reset before sqlite3_bind_int can be used on
        // it again in the next iteration.
        sqlite3_reset(st);
        raw.push_back(ms(t));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Average rows per lookup, 8 with the data of ensureStore; another value means the store has a
    // different shape.
    state.counters["objects"] = double(found) / double(layer.size());
    state.counters["layer_median_us"] = BenchSupport::median(layer) * 1000;
    state.counters["raw_median_us"] = BenchSupport::median(raw) * 1000;
    state.counters["ratio"] = BenchSupport::median(layer) / BenchSupport::median(raw);
}
// UseManualTime makes the library take the value from SetIterationTime, which leaves the raw half
// out of the reported time.
BENCHMARK(BM_FetchByIndexedAttribute)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 5, benchmark::kMicrosecond); })
    ->UseManualTime()
    ->Iterations(2000);

// Gives a benchmark that writes its own file, so the shared store keeps its contents. The old copy
// goes first because QFile::copy does not overwrite. Only the main file is copied, so changes
// still waiting in the source's -wal are not carried over.
QString copyOfStore(const char* name)
{
    QString p = QDir::temp().filePath(name);
    for (const char* s : {"", "-wal", "-shm"})
        QFile::remove(p + s);
    QFile::copy(storePath(), p);
    return p;
}

// A durable save of one changed attribute, against raw SQLite's own durable commit of one
// changed row on the same file, alternating, in the same run: the disk moves a commit
// between 0.3 and 4 ms, so the ratio of the medians is the figure.
void BM_ChangeOneAttributeAndSave(benchmark::State& state)
{
    ensureStore();
    // The copy, the loaded store and the list of timings are made once and shared by all
    // repetitions. They must stay in this order, as each is built from the one before.
    static QString p = copyOfStore("hv_objectgraph_bench_save.sqlite");
    static Loaded l = openAndLoad(p);
    static ObjectList timings = l.ctx->executeFetchRequest(FetchRequest("Timing"));
    sqlite3* db = rawOpen(p);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE ZTiming SET note = ? WHERE Z_PK = ?", -1, &st, nullptr);
    // The generator and the counter carry on across repetitions, so each note text is new and each
    // save has a real change to write.
    static Lcg rng;
    static int i = 0;
    std::vector<double> layer, raw;
    for (auto _ : state) {
        auto* t = timings[rng.below(int(timings.size()))];
        QElapsedTimer timer;
        timer.start();
        t->setValue("note", QStringLiteral("changed %1").arg(i));
        // Marks the run as failed, but the rest of this iteration still executes.
        if (!l.ctx->save())
            state.SkipWithError("save failed");
        layer.push_back(ms(timer));
        state.SetIterationTime(layer.back() / 1000.0);
        timer.restart();
        // Takes the write lock at once rather than at the first write. The layer's transaction is
        // over by now, so the two sides do not compete.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        QByteArray note = QByteArray("raw ") + QByteArray::number(i);
        sqlite3_bind_text(st, 1, note.constData(), int(note.size()), SQLITE_TRANSIENT);
        // Counts on the timings having keys 1 to 100000.
        sqlite3_bind_int64(st, 2, 1 + rng.below(100000));
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        raw.push_back(ms(timer));
        ++i;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["layer_median_ms"] = BenchSupport::median(layer);
    state.counters["raw_commit_median_ms"] = BenchSupport::median(raw);
    state.counters["ratio_to_raw_commit"] = BenchSupport::median(layer) / BenchSupport::median(raw);
}
BENCHMARK(BM_ChangeOneAttributeAndSave)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 5); })
    ->UseManualTime()
    ->Iterations(60);

// Adds 100,000 linked timings through the store, then the same number with raw inserts, each on
// its own fresh copy so that both start from equal contents. Copying, loading and the raw half run
// with the timers paused.
void BM_Insert100kLinkedAndSave(benchmark::State& state)
{
    ensureStore();
    double layer = 0, raw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString p = copyOfStore("hv_objectgraph_bench_insert.sqlite");
        Loaded l = openAndLoad(p);
        // A parent whose own parent also has a parent is in the third tier, so this picks the 600
        // leaves that ensureStore used.
        ObjectList parents =
            l.ctx->executeFetchRequest(FetchRequest("Parent", key("parent.parent").isNotNil()));
        ObjectList days = l.ctx->executeFetchRequest(FetchRequest("Day"));
        ObjectList origins = l.ctx->executeFetchRequest(FetchRequest("Origin"));
        Lcg rng;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        addTimings(*l.ctx, parents, days, origins, 100000, rng);
        state.counters["inserting_ms"] = ms(t);
        if (!l.ctx->save())
            state.SkipWithError("save failed");
        // The timer was not restarted after inserting_ms, so this is the whole cost, inserting
        // plus saving.
        layer = ms(t);
        state.PauseTiming();
        l = Loaded();

        // Raw: the same rows with prepared inserts in one transaction.
        QString q = copyOfStore("hv_objectgraph_bench_insert_raw.sqlite");
        sqlite3* db = rawOpen(q);
        t.restart();
        // One transaction for all rows; without it each insert would commit and sync on its own.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr, *link = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO ZTiming (Z_PK, startDate, endDate, note, uuid, newDayOffset, parent, origin) "
            "VALUES (?,?,?,?,?,?,?,?)",
            -1, &ins, nullptr);
        // OR IGNORE skips a link that would break a uniqueness rule instead of failing.
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO Z_Day_timings (Z_SRC, Z_DST) VALUES (?,?)", -1, &link,
                           nullptr);
        // Same seed as the generator given to addTimings, so the loop below replays its draws.
        Lcg r2;
        for (int i = 0; i < 100000; ++i) {
            // Starts well above the 100,000 timings already in the copy, so new keys do not
            // collide with theirs.
            qint64 pk = 200000 + i;
            double start = 3.0e8 + double(r2.below(315360000));
            sqlite3_bind_int64(ins, 1, pk);
            sqlite3_bind_double(ins, 2, start);
            sqlite3_bind_double(ins, 3, start + 60 + r2.below(7200));
            if (r2.below(4) == 0) {
                QByteArray note = "Note " + QByteArray::number(i);
                sqlite3_bind_text(ins, 4, note.constData(), int(note.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(ins, 4);
            }
            QByteArray uuid =
                QUuid::fromRfc4122(
                    QByteArray::number(quint64(r2.next()) << 20 | quint64(i)).leftJustified(16, 'x'))
                    .toString(QUuid::WithoutBraces)
                    .toUpper()
                    .toUtf8();
            sqlite3_bind_text(ins, 5, uuid.constData(), int(uuid.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 6, 0);
            // The first two tiers hold 100 + 300 parents, so the leaves are taken to have keys 401
            // to 1000.
            sqlite3_bind_int64(ins, 7, 401 + r2.below(600));
            sqlite3_bind_int64(ins, 8, 1 + r2.below(10));
            sqlite3_step(ins);
            sqlite3_reset(ins);
            int d = r2.below(80000);
            // Keys start at 1 while d starts at 0: d = 41 means key 42, and the following day,
            // linked below, is 2 + d = 43. With d = 79999 there is no following day.
            sqlite3_bind_int64(link, 1, 1 + d);
            sqlite3_bind_int64(link, 2, pk);
            sqlite3_step(link);
            sqlite3_reset(link);
            if (r2.below(5) == 0 && d + 1 < 80000) {
                sqlite3_bind_int64(link, 1, 2 + d);
                sqlite3_bind_int64(link, 2, pk);
                sqlite3_step(link);
                sqlite3_reset(link);
            }
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(link);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Read after COMMIT, so it includes the sync, as the layer's figure includes its save.
        raw = ms(t);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["layer_ms"] = layer;
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = layer / raw;
}
BENCHMARK(BM_Insert100kLinkedAndSave)
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 3); })
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
