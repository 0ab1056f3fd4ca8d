// Bulk saves of the model, as imports and restores make them, beside raw SQLite writing the
// same rows in the same run.
//
// A batch: 1,000 finished timings, each on a day of its leaf that had none (before the
// store's ten years), so the batch makes 1,000 new day sets and changes the sets of 900
// tasks. The model's save of a batch is timed (the batch is made untimed; the time to make
// it is given as a counter); raw SQLite then inserts the same rows (the timings, the sets
// and their links, read back from the file) under fresh keys and updates the same changed
// rows in one durable transaction; the fresh rows are taken out again, untimed. Raw writes
// twice: with SQLite's default page cache (2 MB, which spills pages to the journal before the
// commit in a write this size) and with the 128 MB cache the model's large saves take.
//
// Figures to meet (median, pinned to two cores): a batch's save at most 1.5x raw; 100,000
// timings inserted in batches of 1,000 at most 2x raw in all.
#include "BenchSupport.h"
#include "ModelBenchStore.h"

#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "platform/objectgraph/ManagedObject.h"
#include "platform/objectgraph/ManagedObjectID.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kBatch = 1000;
// Keys of raw's fresh rows start here, far above the store's own.
constexpr qint64 kRawKeyBase = 500000000;

sqlite3_stmt* prepared(sqlite3* db, QHash<QByteArray, sqlite3_stmt*>& cache, const QByteArray& sql)
{
    sqlite3_stmt*& st = cache[sql];
    if (!st && sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "raw: %s: %s\n", sql.constData(), sqlite3_errmsg(db));
    return st;
}

void step(sqlite3* db, sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

// Raw SQLite writing what a save wrote: note() before the save, commitMs() after it.
class RawSameWrite
{
public:
    explicit RawSameWrite(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'Z\\_%\\_%' ESCAPE '\\'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            m_joinTables << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    ~RawSameWrite()
    {
        clear();
        for (sqlite3_stmt* st : std::as_const(m_statements))
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    void note(HVManagedObjectContext* context)
    {
        clear();
        for (ManagedObject* o : context->insertedObjects())
            m_inserted.push_back({o, o->entity()->tableName().toUtf8(), {}});
        for (ManagedObject* o : context->updatedObjects()) {
            QByteArrayList columns;
            for (const QString& column : ModelBench::changedColumns(o))
                columns << column.toUtf8();
            if (columns.isEmpty())
                continue;
            Updated u{o->entity()->tableName().toUtf8(), o->objectID().primaryKey(), columns, {}, {}};
            u.before = read(u.table, u.pk, columns);
            m_updated.push_back(std::move(u));
        }
    }
    int rows() const { return int(m_inserted.size() + m_updated.size() + m_links.size()); }

    // Raw's same write timed twice: with SQLite's default page cache (2 MB), then with the
    // 128 MB a large save of the model takes; each taken out again afterwards.
    struct Times
    {
        double defaultCacheMs = 0, largeCacheMs = 0;
    };
    Times commitMs()
    {
        readBack();
        Times t;
        t.defaultCacheMs = writeTimed();
        sqlite3_exec(m_db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
        t.largeCacheMs = writeTimed();
        sqlite3_exec(m_db, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
        return t;
    }

private:
    void readBack()
    {
        QHash<QByteArray, QSet<qint64>> insertedKeys; // by table
        for (Inserted& row : m_inserted) {
            const qint64 pk = row.object->objectID().primaryKey();
            row.values = read(row.table, pk, {});
            insertedKeys[row.table].insert(pk);
        }
        for (Updated& row : m_updated)
            row.after = read(row.table, row.pk, row.columns);
        // The links of the new rows: a link table "Z_<entity>_<relationship>" holds the
        // owning entity's key as its source.
        for (const QByteArray& table : std::as_const(m_joinTables)) {
            const QSet<qint64> sources = insertedKeys.value("Z" + table.mid(2, table.lastIndexOf('_') - 2));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(m_db, ("SELECT Z_SRC, Z_DST FROM \"" + table + "\"").constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const qint64 src = sqlite3_column_int64(st, 0), dst = sqlite3_column_int64(st, 1);
                if (sources.contains(src))
                    m_links.push_back({table, src, dst});
            }
            sqlite3_finalize(st);
        }
    }

    double writeTimed()
    {
        BenchSupport::Stopwatch watch;
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Inserted& row : m_inserted) {
            QByteArray marks = "?";
            for (size_t i = 1; i < row.values.size(); ++i)
                marks += ",?";
            sqlite3_stmt* st =
                prepared(m_db, m_statements, "INSERT INTO \"" + row.table + "\" VALUES (" + marks + ")");
            sqlite3_bind_int64(st, 1, kRawKeyBase + sqlite3_value_int64(row.values[0]));
            for (size_t i = 1; i < row.values.size(); ++i)
                sqlite3_bind_value(st, int(i + 1), row.values[i]);
            step(m_db, st);
        }
        for (const Link& link : m_links) {
            sqlite3_stmt* st =
                prepared(m_db, m_statements, "INSERT INTO \"" + link.table + "\" (Z_SRC, Z_DST) VALUES (?, ?)");
            sqlite3_bind_int64(st, 1, kRawKeyBase + link.source);
            sqlite3_bind_int64(st, 2, kRawKeyBase + link.destination);
            step(m_db, st);
        }
        for (const Updated& row : m_updated) {
            QByteArray sets;
            for (const QByteArray& c : row.columns)
                sets += (sets.isEmpty() ? "\"" : ", \"") + c + "\" = ?";
            sqlite3_stmt* st =
                prepared(m_db, m_statements, "UPDATE \"" + row.table + "\" SET " + sets + " WHERE Z_PK = ?");
            for (const auto* values : {&row.before, &row.after}) {
                int i = 1;
                for (sqlite3_value* v : *values)
                    sqlite3_bind_value(st, i++, v);
                sqlite3_bind_int64(st, i, row.pk);
                step(m_db, st);
            }
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        const double ms = watch.wallMs();
        // Raw's rows out again (untimed), so the file holds what the model saved.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        QByteArrayList tables;
        for (const Inserted& row : m_inserted)
            if (!tables.contains(row.table))
                tables << row.table;
        for (const QByteArray& table : std::as_const(tables))
            sqlite3_exec(m_db, ("DELETE FROM \"" + table + "\" WHERE Z_PK >= " + QByteArray::number(kRawKeyBase)).constData(),
                         nullptr, nullptr, nullptr);
        for (const QByteArray& table : std::as_const(m_joinTables))
            sqlite3_exec(m_db, ("DELETE FROM \"" + table + "\" WHERE Z_SRC >= " + QByteArray::number(kRawKeyBase)).constData(),
                         nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return ms;
    }

    struct Inserted
    {
        ManagedObject* object;
        QByteArray table;
        std::vector<sqlite3_value*> values; // every column, the key first
    };
    struct Updated
    {
        QByteArray table;
        qint64 pk;
        QByteArrayList columns;
        std::vector<sqlite3_value*> before, after;
    };
    struct Link
    {
        QByteArray table;
        qint64 source, destination;
    };

    std::vector<sqlite3_value*> read(const QByteArray& table, qint64 pk, const QByteArrayList& columns)
    {
        QByteArray list = columns.isEmpty() ? QByteArray("*") : QByteArray();
        for (const QByteArray& c : columns)
            list += (list.isEmpty() ? "\"" : ", \"") + c + "\"";
        sqlite3_stmt* st = prepared(m_db, m_statements, "SELECT " + list + " FROM \"" + table + "\" WHERE Z_PK = ?");
        sqlite3_bind_int64(st, 1, pk);
        std::vector<sqlite3_value*> values = ModelBench::stepOneRow(st);
        sqlite3_reset(st);
        return values;
    }
    void clear()
    {
        for (Inserted& row : m_inserted)
            for (sqlite3_value* v : row.values)
                sqlite3_value_free(v);
        for (Updated& row : m_updated)
            for (const auto* values : {&row.before, &row.after})
                for (sqlite3_value* v : *values)
                    sqlite3_value_free(v);
        m_inserted.clear();
        m_updated.clear();
        m_links.clear();
    }

    sqlite3* m_db = nullptr;
    QByteArrayList m_joinTables;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
    std::vector<Inserted> m_inserted;
    std::vector<Updated> m_updated;
    std::vector<Link> m_links;
};

RawSameWrite& raw()
{
    static RawSameWrite r(ModelBench::sharedStore().storePath());
    return r;
}

// The next batch: 1,000 timings of 30 minutes on the leaves in turn, going back one day
// each time every leaf had one, from ten years before the store's end: every timing meets
// a (task, day) of its own, so it makes a day set of its own, and 110 batches stay within
// a few months (as an import of older history would; days before 1970 are outside what the
// program takes, and their timings would all meet one clamped day set).
void makeBatch(HVManagedObjectContext* context)
{
    static qsizetype next = 0;
    const QList<HVCDTask*>& leaves = ModelBench::sharedStore().leaves();
    const Date tenYearsAgo = ModelBench::ModelBenchStore::now().addingTimeInterval(-86400.0 * 3700);
    for (int i = 0; i < kBatch; ++i, ++next) {
        HVCDTask* leaf = leaves[next % leaves.size()];
        const Date start = tenYearsAgo.addingTimeInterval(-86400.0 * double(next / leaves.size()) - 3600);
        HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(1800), leaf, QString(), 0,
                                                     QString(), context);
    }
}

struct Sums
{
    double makeMs = 0, saveMs = 0, rawMs = 0, raw16Ms = 0;
    int rows = 0;
};

// One batch: made (untimed), saved (timed), then raw's same write.
Sums oneBatch(benchmark::State* state)
{
    ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
    HVManagedObjectContext* context = store.context();
    Sums s;
    BenchSupport::Stopwatch make;
    makeBatch(context);
    context->processPendingChanges();
    s.makeMs = make.wallMs();
    raw().note(context);
    BenchSupport::Stopwatch save;
    if (state)
        state->ResumeTiming();
    store.delegate().saveContext(context);
    if (state)
        state->PauseTiming();
    s.saveMs = save.wallMs();
    const RawSameWrite::Times rawTimes = raw().commitMs();
    s.rawMs = rawTimes.defaultCacheMs;
    s.raw16Ms = rawTimes.largeCacheMs;
    s.rows = raw().rows();
    return s;
}

void BM_SaveOfAThousandNewTimings(benchmark::State& state)
{
    std::vector<double> makes, saves, raws, raws16;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Sums s = oneBatch(&state);
        makes.push_back(s.makeMs);
        saves.push_back(s.saveMs);
        raws.push_back(s.rawMs);
        raws16.push_back(s.raw16Ms);
        rows = s.rows;
        state.ResumeTiming();
    }
    state.counters["make_ms"] = BenchSupport::median(makes);
    state.counters["raw_ms"] = BenchSupport::median(raws);
    state.counters["ratio_to_raw"] = BenchSupport::median(saves) / BenchSupport::median(raws);
    state.counters["raw_16mb_ms"] = BenchSupport::median(raws16);
    state.counters["ratio_to_raw_16mb"] = BenchSupport::median(saves) / BenchSupport::median(raws16);
    state.counters["raw_rows"] = rows;
    state.counters["failed_saves"] = ModelBench::sharedStore().delegate().failedSaves;
}

// 100 batches of 1,000: the sums of the model's saves, of the making of the batches, and
// of raw's same writes.
void BM_HundredThousandTimingsInBatches(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Sums sum;
        for (int b = 0; b < 100; ++b) {
            const Sums s = oneBatch(nullptr);
            sum.makeMs += s.makeMs;
            sum.saveMs += s.saveMs;
            sum.rawMs += s.rawMs;
            sum.raw16Ms += s.raw16Ms;
        }
        state.SetIterationTime(sum.saveMs / 1000.0);
        state.counters["make_s"] = sum.makeMs / 1000.0;
        state.counters["raw_s"] = sum.rawMs / 1000.0;
        state.counters["ratio_to_raw"] = sum.saveMs / sum.rawMs;
        state.counters["raw_16mb_s"] = sum.raw16Ms / 1000.0;
        state.counters["ratio_to_raw_16mb"] = sum.saveMs / sum.raw16Ms;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SaveOfAThousandNewTimings)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_HundredThousandTimingsInBatches)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
