// A store built with the application's model for the model benchmarks: a three-tier task
// tree (10 top-level tasks of 9 children of 10 children each: 1,000 tasks, 900 leaves) and
// 100,000 finished timings over ten years up to the benchmark's "now", made by the model's
// own creators so that every timing sits in its timing sets. The same seed gives the same
// store. Time comes from a manual clock the benchmarks move; delayed calls go to a manual
// scheduler on that clock.
#pragma once

#include "model/records/HVCDPreferences.h"
#include "platform/testing/ManualClock.h"
#include "model/tasks/HVCDTask.h"
#include "model/services/HVNullDelegate.h"
#include "model/store/HVManagedObjectContext.h"
#include "platform/ScopedScheduler.h"

#include "platform/Clock.h"
#include "platform/ScopedClock.h"
#include "platform/testing/ManualScheduler.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/UserDefaults.h"

#include <QList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

struct sqlite3;
struct sqlite3_value;
struct sqlite3_stmt;

namespace ModelBench {

struct Layout
{
    int topTasks = 10;
    int childrenPerTask = 9;
    int grandchildrenPerChild = 10;
    int timings = 100000;
    int years = 10;
    // The zone the timings are made in (its days are cut there, summer time included).
    const char* zone = "Europe/Berlin";
    quint32 seed = 20261210;
};

// The application delegate of the benchmarks: saves straight to the store, unless a
// benchmark that times everything but the durable commit holds the saves.
class BenchDelegate : public HVNullDelegate
{
public:
    HVCDPreferences* cdPreferences() override { return preferences; }
    void saveContext(HVManagedObjectContext* context) override;
    bool roundingEnabled() const override { return rounding; }

    HVCDPreferences* preferences = nullptr;
    bool rounding = false;
    bool holdSaves = false;
    int failedSaves = 0;
};

class ModelBenchStore
{
public:
    explicit ModelBenchStore(const Layout& layout = Layout());
    ~ModelBenchStore();
    ModelBenchStore(const ModelBenchStore&) = delete;
    ModelBenchStore& operator=(const ModelBenchStore&) = delete;

    HVManagedObjectContext* context() { return m_context.get(); }
    // A new main-queue context on the same file (nothing loaded yet), with the delegate.
    std::unique_ptr<HVManagedObjectContext> freshContext();
    ManualClock& clock() { return m_clock; }
    BenchDelegate& delegate() { return m_delegate; }
    const QList<HVCDTask*>& tasks() const { return m_tasks; }
    const QList<HVCDTask*>& leaves() const { return m_leaves; }
    QString storePath() const;
    // The folder of the store (for files a benchmark compares with, on the same disk).
    QString folder() const { return m_dir.path(); }
    // The moment the store's timings end; the clock starts there.
    static Date now();

private:
    void build(const Layout& layout);

    QTemporaryDir m_dir;
    ManualClock m_clock;
    ManualScheduler m_scheduler;
    ScopedClock m_scopedClock;
    ScopedScheduler m_scopedScheduler;
    std::unique_ptr<UserDefaults> m_defaults;
    BenchDelegate m_delegate;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<HVManagedObjectContext> m_context;
    QList<HVCDTask*> m_tasks;
    QList<HVCDTask*> m_leaves;
};

// Raw SQLite's own durable commit of the change a save of the context writes: before the
// save, note() takes the objects it will write, their changed columns and (for rows that
// exist) the values those columns hold in the file then; after it, commitMs() has a
// second connection on the store file change the same rows and columns in one durable
// transaction and gives its wall time. A row written with the bytes it already holds
// leaves its page clean (SQLite compares the record), so rewriting the saved values alone
// would commit the index pages but not the table pages the save changed: the transaction
// sets each updated row's columns back to their old values and then to the saved ones
// again, and deletes and re-inserts each inserted row. The file ends as the save left
// it, and the commit writes the pages the save wrote. The yardstick of the model's
// durable saves.
class SameRowsRawCommit
{
public:
    explicit SameRowsRawCommit(const QString& storePath);
    ~SameRowsRawCommit();
    SameRowsRawCommit(const SameRowsRawCommit&) = delete;
    SameRowsRawCommit& operator=(const SameRowsRawCommit&) = delete;
    void note(HVManagedObjectContext* context);
    int rows() const { return int(m_rows.size()); }
    double commitMs();

private:
    struct Row
    {
        ManagedObject* object = nullptr;
        QString table;
        qint64 pk = 0;
        bool inserted = false;
        QStringList columns;
        std::vector<sqlite3_value*> before; // the columns' values before the save
        std::vector<sqlite3_value*> after;  // the row's values after it (all columns when inserted)
    };
    void clear();
    std::vector<sqlite3_value*> read(const QString& table, qint64 pk, const QStringList& columns);
    std::vector<Row> m_rows;
    sqlite3* m_db = nullptr;
};

// The values of the row a bound statement gives (copies the caller frees with
// sqlite3_value_free); none when it gives no row.
std::vector<sqlite3_value*> stepOneRow(sqlite3_stmt* statement);

// The columns a save writes for an updated object: its changed attributes and to-one
// relationships (to-many sets live in link tables or on the other side).
QStringList changedColumns(ManagedObject* object);

// The file of a store of `layout` built once and kept: in $HV_REAL_PROGRAM_STORES/<name>
// when that is set (made once, off the benchmark's cores, and reused by later runs), else
// in a temporary folder for the run. `prepare`, when given, runs on the built store's
// context before it is saved and copied out (the launch repairs of an everyday start).
QString keptStoreFile(const QString& name, const Layout& layout,
                      const std::function<void(HVManagedObjectContext*)>& prepare = {});

// The kept store of ten years of `timings` timings ("timings-<timings>-10y"), made once a run.
const QString& tenYearStoreFile(int timings);

// A main-queue context on a coordinator of its own over `file`, as a fresh start reads it;
// empty (no context) when the store did not open, and `state`, when given, skips with that error.
struct OpenedStore
{
    std::unique_ptr<PersistentStoreCoordinator> coordinator;
    std::unique_ptr<HVManagedObjectContext> context;
    explicit operator bool() const { return context != nullptr; }
    // The context goes first, then its coordinator.
    void close()
    {
        context.reset();
        coordinator.reset();
    }
};
OpenedStore openStore(const QString& file, benchmark::State* state = nullptr);

// The one store of a benchmark program, built on first use.
ModelBenchStore& sharedStore();
// The background coordinator: a second connection on the shared store's file, as the
// application's workers (charts, the date picker) read it; made on first use.
PersistentStoreCoordinator& secondCoordinator();

// Sums the totals of every task (today, this week, this month, this year, and all time
// when asked) on each iteration, with a timer running as it usually does while totals show.
// With rounding, half the top-level tasks carry rounding codes (set once, with valid
// caches). `beforeEach`, when given, runs (timed) at the start of each iteration.
void sumTotalsOfEveryTask(benchmark::State& state, bool rounding, bool withAllTime,
                          const std::function<void()>& beforeEach = {});

// How the model benchmarks measure: ten repetitions reported as aggregates with their
// spread (BenchSupport::repeated), wall time in ms.
void tenRepetitionsInMilliseconds(benchmark::internal::Benchmark* b);

// The body of every benchmark program's main(): a QCoreApplication around Google Benchmark.
int runBenchmarks(int argc, char** argv);

} // namespace ModelBench
