// The XML data format and the backups on the model's benchmark store (1,000 tasks, 100,000
// timings over ten years), read through a second connection as the backups read it.
//
// Figures to meet (median): the whole store exported and written durably (fsync) at most
// 1 s; an automatic backup with its proof and the rotation among 32 backups at most 1.6 s,
// the main thread never held more than 20 ms meanwhile (the longest gap between its 5-ms
// timer's turns is reported); the export of one month's selection at most 100 ms. Memory:
// a whole-store backup adds at most 250 MB at its peak and gives it back when done (the
// peak above the resident memory before it, and what it keeps, are reported in MB).
#include "ModelBenchStore.h"

#include "BenchSupport.h"

#include "app/delegate/HVUserDefaults.h"
#include "exchange/backup/BackupController.h"
#include "exchange/backup/BackupNames.h"
#include "exchange/backup/DataFileBackup.h"
#include "exchange/xml/SelectionExport.h"
#include "model/records/HVUserDefaults2.h"
#include "model/store/HVModelSchema.h"
#include "platform/AtomicFile.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <functional>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>
#include <cstring>
#include <unistd.h>

namespace {

ModelBench::ModelBenchStore& store()
{
    return ModelBench::sharedStore();
}

// The store's second connection, as the application has it for work on other threads.
PersistentStoreCoordinator& background()
{
    static PersistentStoreCoordinator coordinator(&HVModelSchema::model());
    static const bool opened = coordinator.addStore(store().storePath());
    if (!opened)
        qFatal("the benchmark store does not open on a second connection");
    return coordinator;
}

QString folder(const QString& name)
{
    const QString path = store().folder() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// The peak of the resident memory starts again from the present.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// What a backup writes before its proof: the store read on the second connection and
// written into the file as it is read, then synced.
void WholeStoreExportWritten(benchmark::State& state)
{
    const QString path = folder(QStringLiteral("export")) + QStringLiteral("/whole.xml");
    for (auto _ : state) {
        const DataFileBackup::Result result = DataFileBackup::writeWholeStore(&background(), path);
        if (result.error)
            state.SkipWithError(qPrintable(*result.error));
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}

void WholeStoreBackupMemory(benchmark::State& state)
{
    const QString path = folder(QStringLiteral("memory")) + QStringLiteral("/backup.xml");
    double added = 0, kept = 0;
    for (auto _ : state) {
        const double before = BenchSupport::residentMb("VmRSS:");
        resetPeak();
        const DataFileBackup::Result result = DataFileBackup::backupToXML(&background(), path);
        if (result.error)
            state.SkipWithError(qPrintable(*result.error));
        added = BenchSupport::residentMb("VmHWM:") - before;
        kept = BenchSupport::residentMb("VmRSS:") - before;
    }
    state.counters["peak_added_MB"] = added;
    state.counters["kept_MB"] = kept;
}

// The 32 backups of earlier days (copies of one real backup) in `backups`, as they were
// before the last run: the new backup removed, the one it rotated out copied back. What
// is written here is synced before the run is timed, so the run does not wait for the
// disk to take the setup's writes (32 copies are 1.2 GB).
// Runs a backup that `start` begins on the controller until the controller is idle again,
// and returns the longest the main thread went without a turn, in ms. A 5-ms timer ticks
// meanwhile: a turn held 20 ms shows as a gap over 20 ms, and the ticks take little from the
// backup (a 1-ms timer cost it a fifth).
double longestMainThreadGap(BackupController& controller, const std::function<void()>& start)
{
    QElapsedTimer gap;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    QEventLoop loop;
    QObject::connect(&controller, &BackupController::stateChanged, &loop, [&] {
        if (!controller.isBusy())
            loop.quit();
    });
    gap.start();
    ticker.start();
    start();
    loop.exec();
    ticker.stop();
    return std::max(longest, double(gap.nsecsElapsed()) / 1e6);
}

void restoreEarlierBackups(const QString& backups)
{
    static const QString sample = [] {
        const QString path = folder(QStringLiteral("sample")) + QStringLiteral("/sample.xml");
        DataFileBackup::backupToXML(&background(), path);
        return path;
    }();
    QStringList earlier;
    for (int day = 1; day <= 32; ++day)
        earlier << BackupNames::fileName(ModelBench::ModelBenchStore::now().addingTimeInterval(-86400.0 * day),
                                         QTimeZone::utc());
    const QDir dir(backups);
    for (const QString& name : dir.entryList(QDir::Files))
        if (!earlier.contains(name))
            QFile::remove(dir.filePath(name));
    for (const QString& name : earlier)
        if (!QFile::exists(dir.filePath(name)))
            QFile::copy(sample, dir.filePath(name));
    ::sync();
}

void AutomaticBackupAmong32(benchmark::State& state)
{
    const QString backups = folder(QStringLiteral("backups"));
    HVUserDefaults::setChosenAutoBackupLocation(backups);
    HVUserDefaults2::setAutoBackupCount(32);
    // Each repetition starts from the same 32, so every run rotates one out.
    restoreEarlierBackups(backups);
    BackupController controller([] { return &background(); });
    std::vector<double> gaps;
    for (auto _ : state) {
        store().clock().advance(1); // a new name each run
        const double longest = longestMainThreadGap(controller, [&] { controller.backupForce(true); });
        if (controller.lastFailed())
            state.SkipWithError(qPrintable(controller.statusText()));
        gaps.push_back(longest);
    }
    state.counters["main_thread_longest_gap_ms"] = BenchSupport::median(gaps);
    state.counters["backups_left"] = double(BackupNames::backups(QDir(backups).entryList(QDir::Files)).size());
}

void SelectionExportOfOneMonth(benchmark::State& state)
{
    HVManagedObjectContext* context = store().context();
    const QList<HVCDTask*> tasks = HVCDTask::getAllTasks_inContext(context);
    const QSet<HVCDTask*> considered(tasks.cbegin(), tasks.cend());
    const qint64 last = qint64(ModelBench::ModelBenchStore::now().timeIntervalSince1970() / 86400);
    qint64 timings = 0;
    for (auto _ : state) {
        const XmlDataDocument document = SelectionExport::document(context, considered, last - 30, last);
        timings = document.counts.timings;
    }
    state.counters["timings"] = double(timings);
}

// ---- Ten years of history at three densities -------------------------------------------
//
// The daily backup on stores of 10,000, 100,000 and 300,000 timings over ten years (1,000
// tasks), as the backup controller runs it (on its worker: the whole store written, then
// read back and proven), with the main thread's longest wait meanwhile, the resident memory
// the backup adds at its peak, and beside it its floors, each alone on the same store
// (BackupFloors): SQLite reading every column the file takes of every timing in one scan,
// the same read task by task (what a streamed backup asks of SQLite), and the file's bytes
// written and synced in 1 MiB pieces. Aim: the backup within the sum of its floors plus the
// proof's read, its peak at most +100 MiB, the main thread never held over 20 ms.

ModelBench::Layout tenYears(int timings)
{
    ModelBench::Layout layout;
    layout.timings = timings;
    layout.years = 10;
    return layout;
}

struct TenYearStore
{
    explicit TenYearStore(int timings)
        : file(ModelBench::keptStoreFile(QStringLiteral("%1-10y").arg(timings), tenYears(timings))),
          coordinator(&HVModelSchema::model())
    {
        if (!coordinator.addStore(file))
            qFatal("the ten-year store does not open");
    }
    QString file;
    PersistentStoreCoordinator coordinator;
};

const TenYearStore& tenYearStore(int timings)
{
    return BenchSupport::madeOncePer<TenYearStore>(timings);
}

void BackupOfTenYears(benchmark::State& state)
{
    const TenYearStore& store = tenYearStore(int(state.range(0)));
    const QString path = folder(QStringLiteral("ten-years")) + QStringLiteral("/backup-%1.xml").arg(state.range(0));
    auto* coordinator = const_cast<PersistentStoreCoordinator*>(&store.coordinator);
    BackupController controller([coordinator] { return coordinator; });
    std::vector<double> gaps, peaks;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        malloc_trim(0);
        const double before = BenchSupport::residentMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        const double longest = longestMainThreadGap(controller, [&] { controller.backupEverything(path); });
        if (controller.lastFailed())
            state.SkipWithError(qPrintable(controller.statusText()));
        gaps.push_back(longest);
        peaks.push_back(BenchSupport::residentMb("VmHWM:") - before);
    }
    state.counters["main_thread_longest_gap_ms"] = BenchSupport::median(gaps);
    state.counters["peak_added_MiB"] = BenchSupport::median(peaks);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}

// What a backup cannot leave out, each alone on the same store.
void BackupFloors(benchmark::State& state)
{
    const TenYearStore& store = tenYearStore(int(state.range(0)));
    const QString path = folder(QStringLiteral("ten-years")) + QStringLiteral("/floor-%1.xml").arg(state.range(0));
    // The file a backup writes, to write its bytes again.
    QByteArray bytes;
    {
        auto* coordinator = const_cast<PersistentStoreCoordinator*>(&store.coordinator);
        DataFileBackup::writeWholeStore(coordinator, path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(store.file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray table = HVModelSchema::model().entity(HVEntity::Timing)->tableName().toUtf8();
    const QByteArray columns = "\"uuid\", \"startDate\", \"endDate\", \"newDayOffset\", \"note\", \"timezone\", \"origin\"";
    const auto readAll = [&](sqlite3_stmt* st) {
        qint64 rows = 0, length = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < 7; ++i)
                length += sqlite3_column_bytes(st, i);
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(length);
        return rows;
    };
    std::vector<qint64> tasks;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT Z_PK FROM \"" + HVModelSchema::model().entity(HVEntity::Task)->tableName().toUtf8() + "\"").constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tasks.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM \"" + table + "\"").constData(), -1, &scan, nullptr);
    sqlite3_stmt* byTask = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM \"" + table + "\" WHERE \"task\" = ?1").constData(), -1, &byTask, nullptr);
    std::vector<double> scans, perTask, writes;
    qint64 rows = 0;
    for (auto _ : state) {
        BenchSupport::Stopwatch one;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        rows = readAll(scan);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        scans.push_back(one.wallMs());
        BenchSupport::Stopwatch two;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const qint64 task : tasks) {
            sqlite3_bind_int64(byTask, 1, task);
            readAll(byTask);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        perTask.push_back(two.wallMs());
        BenchSupport::Stopwatch three;
        AtomicFile file(path);
        bool ok = !file.open();
        for (qsizetype at = 0; ok && at < bytes.size(); at += qsizetype(1) << 20)
            ok = !file.write(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(qsizetype(1) << 20, bytes.size() - at)));
        ok = ok && !file.commit();
        if (!ok)
            state.SkipWithError("the floor's file could not be written");
        writes.push_back(three.wallMs());
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(byTask);
    sqlite3_close(db);
    state.counters["sqlite_scan_ms"] = BenchSupport::median(scans);
    state.counters["sqlite_task_by_task_ms"] = BenchSupport::median(perTask);
    state.counters["file_written_ms"] = BenchSupport::median(writes);
    state.counters["timings"] = double(rows);
    state.counters["file_MB"] = double(bytes.size()) / (1024 * 1024);
}

// The ten-year stores of 10,000, 100,000 and 300,000 timings, five runs of each.
void tenYearStores(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BackupOfTenYears)->Apply(tenYearStores);
BENCHMARK(BackupFloors)->Apply(tenYearStores);

// The memory first, before other runs leave freed memory for it to reuse.
BENCHMARK(WholeStoreBackupMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeStoreExportWritten)->Apply(ModelBench::tenRepetitionsInMilliseconds)->Iterations(1);
BENCHMARK(AutomaticBackupAmong32)->Apply(ModelBench::tenRepetitionsInMilliseconds)->Iterations(1);
BENCHMARK(SelectionExportOfOneMonth)->Apply(ModelBench::tenRepetitionsInMilliseconds);

int main(int argc, char** argv)
{
    // --prepare-stores: the ten-year stores (kept in $HV_REAL_PROGRAM_STORES), then the end.
    if (argc >= 2 && std::strcmp(argv[1], "--prepare-stores") == 0) {
        QCoreApplication app(argc, argv);
        for (const int timings : {10000, 100000, 300000})
            ModelBench::keptStoreFile(QStringLiteral("%1-10y").arg(timings), tenYears(timings));
        return 0;
    }
    return ModelBench::runBenchmarks(argc, argv);
}
