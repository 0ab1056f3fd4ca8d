// The XML import and restore on the model's benchmark store's backup (1,000 tasks, 100,000
// timings over ten years, as the automatic backup writes it), through the application
// delegate as the preferences window's import pane runs them.
//
// Figures to meet (median, pinned to two cores):
//  - a restore into an empty store: the check (parse, schema, id) plus the run (read into the
//    private child context, pushed into the main context, saved durably) at most 1 s, as the
//    pane runs them: the file read ahead into the run's child while a worker checks it, the
//    run started the moment the check passed; "restore_check_plus_run_ms" is the whole, from
//    the choice to the save, "check_ms" the check (beside the read) and "restore_run_ms"
//    the rest;
//  - importing the same file over the store it was just restored into (every record merged
//    by its uuid) at most 1 s;
//  - the main thread never blocked over 20 ms meanwhile (the longest gap between the turns of
//    a 5-ms timer during the run);
// The restore's durable save ("restore_save_ms") is given beside raw SQLite inserting every
// row it wrote into a fresh file of the same schema in one durable transaction, in the same
// repetition ("raw_same_rows_ms", "restore_save_ratio_to_raw").
// The check alone is measured too, in one pass and over the whole tree (CheckOfTheBackup).
// Memory: the file's bytes are held once; the peak of check plus restore adds at most 500 MB
// and is given back after the save ("peak_added_MB", "kept_MB", above the resident memory
// before the check, the bytes already read).
#include "AppBenchShell.h"
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "exchange/import/XmlImportCheck.h"
#include "exchange/import/XmlImportRun.h"
#include "app/datafile/XmlDataFile.h"
#include "exchange/xml/WholeStoreExport.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <malloc.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

ModelBench::ModelBenchStore& store()
{
    return ModelBench::sharedStore();
}

const QByteArray& backupBytes()
{
    static const QByteArray bytes = WholeStoreExport::document(store().context()).bytes;
    return bytes;
}

QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct RunFigures
{
    bool success = false;
    double ms = 0;
    double cpuMs = 0; // of every thread of the process
    double longestGapMs = 0;
    qint64 timings = 0;
    bool tookReadAhead = false;
    double wholeMs = 0;    // from `whole`'s start to the run's end
    double wholeCpuMs = 0;
    QString message;
    XmlImportRun::Result::Phases phases;
};

// Checks `bytes` on a worker while the main thread turns its event loop, as the import pane
// does (the run's read ahead needs the main thread for its first copy of the main context).
XmlImportCheck checkOnAWorker(const QByteArray& bytes)
{
    XmlImportCheck check;
    QEventLoop loop;
    std::thread worker([&] {
        check = XmlImportCheck::check(bytes, XmlImportCheck::Threads::OneBesideARead);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return check;
}

// Starts the run and turns the event loop until it finished, watching the main thread.
// `whole`, when given, is read at the run's end (its wall and CPU since it started); the run's
// child is then freed on its own thread, waited for before this returns.
RunFigures runAndWait(XmlImportRun& run, const XmlImportCheck& check, XmlImportRun::Mode mode,
                      const QByteArray& bytes = backupBytes(), const BenchSupport::Stopwatch* whole = nullptr)
{
    RunFigures figures;
    QEventLoop loop;
    QElapsedTimer gap;
    QObject::connect(&run, &XmlImportRun::finished, &loop, [&](const XmlImportRun::Result& result) {
        // The stretch since the last turn of the timer counts too: a block that ends with
        // the result is never followed by a turn.
        figures.longestGapMs = std::max(figures.longestGapMs, double(gap.nsecsElapsed()) / 1e6);
        figures.success = result.success;
        figures.timings = result.counts.importedTimings;
        figures.phases = result.phases;
        figures.tookReadAhead = result.tookReadAhead;
        figures.message = result.message + QLatin1Char(' ') + result.informativeText + result.detail;
        if (whole) {
            figures.wholeMs = whole->wallMs();
            figures.wholeCpuMs = whole->cpuMs();
        }
        loop.quit();
    });
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestGapMs = std::max(figures.longestGapMs, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    BenchSupport::Stopwatch watch;
    gap.start();
    ticker.start();
    if (!run.start(bytes, check.version, mode, check.records))
        return figures;
    loop.exec();
    ticker.stop();
    figures.ms = watch.wallMs();
    figures.cpuMs = watch.cpuMs();
    while (run.childrenBeingFreed() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return figures;
}

// Raw SQLite writing what the restore's save wrote: every row of the restored file read back
// (untimed), then inserted into a fresh file of the same schema (WAL, synchronous=FULL, the
// 128 MB page cache of a large save) in one durable transaction, timed; the file is removed
// again. The restore's save writes into an empty store too, so both write the same pages.
class RawSameRows
{
public:
    explicit RawSameRows(const QString& storePath)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master WHERE sql NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                           "ORDER BY type DESC", -1,
                           &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            m_schema << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            if (type == "table")
                m_tables.push_back({name, {}, 0});
        }
        sqlite3_finalize(st);
        for (Table& table : m_tables) {
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table.name + "\"").constData(), -1, &st, nullptr);
            table.columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < table.columns; ++i)
                    table.values.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    ~RawSameRows()
    {
        for (Table& table : m_tables)
            for (sqlite3_value* v : table.values)
                sqlite3_value_free(v);
    }
    qint64 rows() const
    {
        qint64 n = 0;
        for (const Table& table : m_tables)
            n += table.columns ? qint64(table.values.size()) / table.columns : 0;
        return n;
    }

    double commitMs(const QString& folder) const
    {
        const QString path = folder + QStringLiteral("/raw-same-rows.sqlite");
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-131072", nullptr,
                     nullptr, nullptr);
        for (const QByteArray& sql : m_schema)
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        BenchSupport::Stopwatch watch;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Table& table : m_tables) {
            QByteArray marks = "?";
            for (int i = 1; i < table.columns; ++i)
                marks += ",?";
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, ("INSERT INTO \"" + table.name + "\" VALUES (" + marks + ")").constData(), -1, &st,
                               nullptr);
            for (size_t row = 0; row + table.columns <= table.values.size(); row += size_t(table.columns)) {
                for (int i = 0; i < table.columns; ++i)
                    sqlite3_bind_value(st, i + 1, table.values[row + size_t(i)]);
                if (sqlite3_step(st) != SQLITE_DONE)
                    std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const double ms = watch.wallMs();
        sqlite3_close(db);
        BenchSupport::removeStoreFile(path);
        return ms;
    }

private:
    struct Table
    {
        QByteArray name;
        std::vector<sqlite3_value*> values; // row after row
        int columns;
    };
    QByteArrayList m_schema;
    std::vector<Table> m_tables;
};

// A fresh empty store for each repetition, restored from the backup, then the same file
// imported over it.
// An application delegate on a new, empty store at `path` under the benchmark's home, its
// preferences loaded; null when the store does not open.
std::unique_ptr<AppDelegate> emptyApplication(const QString& path)
{
    auto delegate = std::make_unique<AppDelegate>();
    AppPaths::setRootForTesting(home().path());
    delegate->setTerminator([](int) { std::abort(); });
    if (!delegate->buildStoreStack(path))
        return nullptr;
    delegate->loadPreferences();
    QCoreApplication::processEvents();
    return delegate;
}

void RestoreThenImportOverItself(benchmark::State& state)
{
    const QByteArray& bytes = backupBytes();
    std::vector<double> checks, restores, imports, gaps, raws;
    // The same in CPU time of every thread of the process, which other work on the machine
    // moves less than the wall time.
    std::vector<double> checksCpu, restoresCpu;
    // From the file's choice (its check and read ahead beside it) to the restore's end.
    std::vector<double> wholes, wholesCpu;
    // The restore's run in its phases, and the import's.
    std::vector<double> restoreRead, restoreRepair, restorePush, restoreSave;
    std::vector<double> importCheck, importRead, importPush, importSave;
    // Raw SQLite inserting every row the restore saved into a fresh file of the same schema
    // in one durable transaction, in the same repetition.
    std::vector<double> rawSameRows;
    qint64 rawRows = 0;
    // Raw SQLite's durable commit of 1,000 rows on the same disk, taken in every repetition
    // beside the restore's durable save (the yardstick of the disk at that moment).
    BenchSupport::RawDurableCommit raw(home().path());
    double added = 0, kept = 0;
    qint64 restored = 0, merged = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = home().path() + QStringLiteral("/empty-%1.horavantdata").arg(round++);
        std::unique_ptr<AppDelegate> delegate = emptyApplication(path);
        if (!delegate) {
            state.SkipWithError("the empty store does not open");
            break;
        }
        const double before = BenchSupport::residentMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();

        // As the pane: the file is read ahead while a worker checks it, and the restore is
        // started the moment the check has passed.
        BenchSupport::Stopwatch checkWatch;
        XmlImportRun restoreRun(*delegate);
        restoreRun.readAhead(bytes, XmlImportRun::Mode::Restore);
        const XmlImportCheck check = checkOnAWorker(bytes);
        checks.push_back(checkWatch.wallMs());
        checksCpu.push_back(checkWatch.cpuMs());
        if (check.outcome != XmlImportCheck::Outcome::Valid || !check.idMatches) {
            state.SkipWithError(qPrintable(QStringLiteral("the backup does not check: ") + check.detail));
            break;
        }
        const RunFigures restore = runAndWait(restoreRun, check, XmlImportRun::Mode::Restore, bytes, &checkWatch);
        if (!restore.success) {
            state.SkipWithError(qPrintable(restore.message));
            break;
        }
        wholes.push_back(restore.wholeMs);
        wholesCpu.push_back(restore.wholeCpuMs);
        restores.push_back(restore.ms);
        restoresCpu.push_back(restore.cpuMs);
        restoreRead.push_back(restore.phases.readMs);
        restoreRepair.push_back(restore.phases.repairMs);
        restorePush.push_back(restore.phases.pushMs);
        restoreSave.push_back(restore.phases.saveMs);
        gaps.push_back(restore.longestGapMs);
        restored = restore.timings;
        added = BenchSupport::residentMb("VmHWM:") - before;
        kept = BenchSupport::residentMb("VmRSS:") - before;
        state.PauseTiming();
        {
            const RawSameRows same(path);
            rawSameRows.push_back(same.commitMs(home().path()));
            rawRows = same.rows();
        }
        state.ResumeTiming();

        // Over itself: the check again, then the merge.
        BenchSupport::Stopwatch importWatch;
        XmlImportRun importRun(*delegate);
        importRun.readAhead(bytes, XmlImportRun::Mode::Import);
        const XmlImportCheck again = checkOnAWorker(bytes);
        importCheck.push_back(importWatch.wallMs());
        const RunFigures import = runAndWait(importRun, again, XmlImportRun::Mode::Import, bytes, &importWatch);
        if (!import.success) {
            state.SkipWithError(qPrintable(import.message));
            break;
        }
        imports.push_back(import.wholeMs);
        gaps.back() = std::max(gaps.back(), import.longestGapMs);
        merged = import.timings;
        importRead.push_back(import.phases.readMs + import.phases.repairMs);
        importPush.push_back(import.phases.pushMs);
        importSave.push_back(import.phases.saveMs);

        state.PauseTiming();
        raws.push_back(raw.commitMs(1000));
        delegate.reset();
        BenchSupport::removeStoreFile(path);
        state.ResumeTiming();
    }
    state.counters["check_ms"] = BenchSupport::median(checks);
    state.counters["restore_run_ms"] = BenchSupport::median(restores);
    state.counters["restore_check_plus_run_ms"] = BenchSupport::median(wholes);
    state.counters["check_cpu_ms"] = BenchSupport::median(checksCpu);
    state.counters["restore_run_cpu_ms"] = BenchSupport::median(restoresCpu);
    state.counters["restore_check_plus_run_cpu_ms"] = BenchSupport::median(wholesCpu);
    state.counters["import_over_itself_ms"] = BenchSupport::median(imports);
    state.counters["restore_read_ms"] = BenchSupport::median(restoreRead);
    state.counters["restore_repair_ms"] = BenchSupport::median(restoreRepair);
    state.counters["restore_push_ms"] = BenchSupport::median(restorePush);
    state.counters["restore_save_ms"] = BenchSupport::median(restoreSave);
    state.counters["raw_same_rows_ms"] = BenchSupport::median(rawSameRows);
    state.counters["restore_save_ratio_to_raw"] = BenchSupport::median(restoreSave) / BenchSupport::median(rawSameRows);
    state.counters["raw_same_rows"] = double(rawRows);
    state.counters["import_check_ms"] = BenchSupport::median(importCheck);
    state.counters["import_read_ms"] = BenchSupport::median(importRead);
    state.counters["import_push_ms"] = BenchSupport::median(importPush);
    state.counters["import_save_ms"] = BenchSupport::median(importSave);
    state.counters["main_thread_longest_gap_ms"] = BenchSupport::median(gaps);
    state.counters["raw_commit_1000_rows_ms"] = BenchSupport::median(raws);
    state.counters["restore_peak_added_MB"] = added;
    state.counters["kept_after_save_MB"] = kept;
    state.counters["file_MB"] = double(bytes.size()) / (1024 * 1024);
    state.counters["restored_timings"] = double(restored);
    state.counters["imported_over_itself_timings"] = double(merged);
}
BENCHMARK(RestoreThenImportOverItself)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The restore as a user meets it: the file chosen, checked and read ahead while the warning
// is read, then confirmed once the read ahead is through: what is left is the push and the
// save ("confirmed_run_ms", from Restore pressed to the result).
void RestoreConfirmedAfterItsReadAhead(benchmark::State& state)
{
    const QByteArray& bytes = backupBytes();
    std::vector<double> runs, pushes, saves;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = home().path() + QStringLiteral("/confirmed-%1.horavantdata").arg(round++);
        std::unique_ptr<AppDelegate> delegate = emptyApplication(path);
        if (!delegate) {
            state.SkipWithError("the empty store does not open");
            break;
        }
        XmlImportRun run(*delegate);
        run.readAhead(bytes, XmlImportRun::Mode::Restore);
        const XmlImportCheck check = checkOnAWorker(bytes);
        while (!run.readAheadDone())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
        const RunFigures restore = runAndWait(run, check, XmlImportRun::Mode::Restore, bytes);
        if (!restore.success || !restore.tookReadAhead) {
            state.SkipWithError(qPrintable(QStringLiteral("the restore did not take its read: ") + restore.message));
            break;
        }
        runs.push_back(restore.ms);
        pushes.push_back(restore.phases.pushMs);
        saves.push_back(restore.phases.saveMs);
        state.PauseTiming();
        delegate.reset();
        BenchSupport::removeStoreFile(path);
        state.ResumeTiming();
    }
    state.counters["confirmed_run_ms"] = BenchSupport::median(runs);
    state.counters["push_ms"] = BenchSupport::median(pushes);
    state.counters["save_ms"] = BenchSupport::median(saves);
}
BENCHMARK(RestoreConfirmedAfterItsReadAhead)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file of 10,010 tasks (10 top-level tasks of 10 children of 99 children each, one timing
// on each leaf), restored into a fresh empty store: the tasks' part of a restore, which
// must grow with the number of tasks and no faster. Aim: at most 2 s.
const QByteArray& tenThousandTasks()
{
    static const QByteArray bytes = [] {
        const QByteArray origin = "<origin>UDID-BENCH//501//0</origin>";
        const auto task = [&](const QByteArray& uuid, const QByteArray& inner) {
            return "<task><name>Task " + uuid + "</name><description/><archived>0</archived><color>#102030</color>"
                   "<createdDay>20170301</createdDay><uuid>" + uuid + "</uuid><uids/><date>1488715200.000000</date>"
                   "<taskOrigins>" + origin + "</taskOrigins>" + inner + "</task>";
        };
        QByteArray tasks;
        int timing = 0;
        for (int top = 0; top < 10; ++top) {
            QByteArray children;
            for (int child = 0; child < 10; ++child) {
                QByteArray leaves;
                for (int leaf = 0; leaf < 99; ++leaf) {
                    const double start = 1488715200.0 - 5 * 3600.0 * timing;
                    const QByteArray timings =
                        "<timings><timing><uuid>G" + QByteArray::number(timing++) + "</uuid><startDate>" +
                        QByteArray::number(start, 'f', 6) + "</startDate><endDate>" +
                        QByteArray::number(start + 3600.0, 'f', 6) + "</endDate><newDay>0</newDay><note/>"
                        "<timezone>Europe/Berlin</timezone>" + origin + "</timing></timings>";
                    leaves += task("L" + QByteArray::number(top) + "." + QByteArray::number(child) + "." +
                                       QByteArray::number(leaf),
                                   timings);
                }
                children += task("C" + QByteArray::number(top) + "." + QByteArray::number(child),
                                 "<childTasks>" + leaves + "</childTasks>");
            }
            tasks += task("T" + QByteArray::number(top), "<childTasks>" + children + "</childTasks>");
        }
        QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataV3><origins><originDescription>"
                              "<type>0</type><uid>501</uid><userDate>1488000000.000000</userDate><user>Bench</user>"
                              "<udid>UDID-BENCH</udid><deviceDate>1488000000.000000</deviceDate><device>Bench</device>"
                              "</originDescription></origins><tasks>" + tasks + "</tasks></dataV3>\n";
        const QByteArray id = XmlDataFile::integrityId(document).toLatin1();
        document.replace("<dataV3>", "<dataV3 id=\"" + id + "\">");
        return document;
    }();
    return bytes;
}

void RestoreOfTenThousandTasks(benchmark::State& state)
{
    const QByteArray& bytes = tenThousandTasks();
    std::vector<double> checks, runs, reads, gaps;
    qint64 restored = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = home().path() + QStringLiteral("/tasks-%1.horavantdata").arg(round++);
        std::unique_ptr<AppDelegate> delegate = emptyApplication(path);
        if (!delegate) {
            state.SkipWithError("the empty store does not open");
            break;
        }
        state.ResumeTiming();
        BenchSupport::Stopwatch checkWatch;
        const XmlImportCheck check = XmlImportCheck::check(bytes);
        checks.push_back(checkWatch.wallMs());
        if (check.outcome != XmlImportCheck::Outcome::Valid || !check.idMatches) {
            state.SkipWithError(qPrintable(QStringLiteral("the file does not check: ") + check.detail));
            break;
        }
        XmlImportRun run(*delegate);
        const RunFigures restore = runAndWait(run, check, XmlImportRun::Mode::Restore, bytes);
        if (!restore.success) {
            state.SkipWithError(qPrintable(restore.message));
            break;
        }
        runs.push_back(restore.ms);
        reads.push_back(restore.phases.readMs);
        gaps.push_back(restore.longestGapMs);
        restored = HVCDTask::numberOfTasks_inContext(delegate->managedObjectContext());
        state.PauseTiming();
        delegate.reset();
        BenchSupport::removeStoreFile(path);
        state.ResumeTiming();
    }
    state.counters["check_ms"] = BenchSupport::median(checks);
    state.counters["restore_run_ms"] = BenchSupport::median(runs);
    state.counters["restore_read_ms"] = BenchSupport::median(reads);
    state.counters["main_thread_longest_gap_ms"] = BenchSupport::median(gaps);
    state.counters["tasks"] = double(restored);
}
BENCHMARK(RestoreOfTenThousandTasks)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check of the backup alone: in one pass over its bytes (what the import runs), and over
// its whole tree (what a file the pass does not find valid is checked by again), with the
// resident memory each adds at its peak.
template <XmlImportCheck (*Check)(const QByteArray&)> void CheckOfTheBackup(benchmark::State& state)
{
    const QByteArray& bytes = backupBytes();
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // as the program gives memory back after a run: each check starts cold
        const double before = BenchSupport::residentMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        const XmlImportCheck check = Check(bytes);
        if (check.outcome != XmlImportCheck::Outcome::Valid || !check.idMatches) {
            state.SkipWithError(qPrintable(QStringLiteral("the backup does not check: ") + check.detail));
            break;
        }
        added = BenchSupport::residentMb("VmHWM:") - before;
    }
    state.counters["peak_added_MB"] = added;
}
XmlImportCheck checkInOnePass(const QByteArray& bytes)
{
    return XmlImportCheck::check(bytes);
}
BENCHMARK_TEMPLATE(CheckOfTheBackup, &checkInOnePass)
    ->Name("CheckOfTheBackup/one_pass")
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(CheckOfTheBackup, &XmlImportCheck::checkWholeTree)
    ->Name("CheckOfTheBackup/whole_tree")
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] {
        store();
        backupBytes();
    });
}
