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
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <variant>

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

// ---- The same history as Timewarrior keeps it -----------------------------------------
//
// The yardstick of the daily backup: Timewarrior's `timew export` of the same history, the
// whole process, its output written to a file as a backup writes one. Each ten-year store is
// written once as Timewarrior's data folder: every timing an interval from its start to its
// end in UTC, its task's name its tag, one "YYYY-MM.data" file a month (of the start) in
// data/, the lines in the order of their starts, and an empty timewarrior.cfg. The export is
// read back once and must hold as many intervals as the store has timings. Each run times the
// backup (as BackupOfTenYears: the controller's whole backup, written and proven) and the
// export, one after the other, the one that goes first alternating from run to run, so that
// the machine's load meets both. Aim: the backup within 1x the export.

QByteArray timewMoment(double secondsSinceReferenceDate)
{
    const time_t t = time_t(std::floor(secondsSinceReferenceDate + Date::kReferenceDateSince1970));
    struct tm utc = {};
    gmtime_r(&t, &utc);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return QByteArray(text, n);
}

// A tag as Timewarrior's data files quote one.
QByteArray timewTag(const QByteArray& name)
{
    QByteArray quoted = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            quoted.append('\\');
        quoted.append(c);
    }
    return quoted.append('"');
}

// The intervals `timew export` printed: one JSON object a line.
qint64 exportedIntervals(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 intervals = 0;
    while (!file.atEnd())
        intervals += file.readLine().startsWith("{\"id\":") ? 1 : 0;
    return intervals;
}

// `timew export` of `folder` into `output`, the whole process; its wall time in ms, or an
// error.
std::variant<double, QString> timewExport(const QString& folder, const QString& output)
{
    QProcess timew;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIMEWARRIORDB"), folder);
    timew.setProcessEnvironment(environment);
    timew.setStandardOutputFile(output);
    timew.setStandardErrorFile(QProcess::nullDevice());
    BenchSupport::Stopwatch clock;
    timew.start(QStringLiteral("timew"), {QStringLiteral("export")});
    if (!timew.waitForFinished(-1) || timew.exitStatus() != QProcess::NormalExit || timew.exitCode() != 0)
        return QStringLiteral("timew export failed (%1, exit code %2)").arg(timew.errorString()).arg(timew.exitCode());
    return clock.wallMs();
}

struct TimewFolder
{
    explicit TimewFolder(int timings)
    {
        const TenYearStore& store = tenYearStore(timings);
        path = folder(QStringLiteral("timew-%1").arg(timings));
        QDir(path).removeRecursively();
        QDir().mkpath(path + QStringLiteral("/data"));
        QFile config(path + QStringLiteral("/timewarrior.cfg"));
        if (!config.open(QIODevice::WriteOnly))
            qFatal("the Timewarrior folder cannot be written");
        config.close();
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(store.file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray sql = "SELECT t.\"startDate\", t.\"endDate\", k.\"taskName\" FROM \"" +
                               HVModelSchema::model().entity(HVEntity::Timing)->tableName().toUtf8() + "\" t JOIN \"" +
                               HVModelSchema::model().entity(HVEntity::Task)->tableName().toUtf8() +
                               "\" k ON k.Z_PK = t.\"task\" WHERE t.\"startDate\" IS NOT NULL ORDER BY t.\"startDate\"";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            qFatal("the timings cannot be read for Timewarrior: %s", sqlite3_errmsg(db));
        std::map<QByteArray, QByteArray> months; // "YYYY-MM" -> the file's lines
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray start = timewMoment(sqlite3_column_double(st, 0));
            // A running timing (no end, or the reference date) is an open interval.
            const bool running = sqlite3_column_type(st, 1) == SQLITE_NULL || sqlite3_column_double(st, 1) == 0.0;
            const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
            QByteArray& lines = months[start.left(4) + '-' + start.mid(4, 2)];
            lines += "inc " + start;
            if (!running)
                lines += " - " + timewMoment(sqlite3_column_double(st, 1));
            lines += " # " + timewTag(name) + '\n';
            ++intervals;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        for (const auto& [month, lines] : months) {
            QFile file(path + QStringLiteral("/data/") + QString::fromLatin1(month) + QStringLiteral(".data"));
            if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
                qFatal("the Timewarrior data cannot be written");
        }
        // Timewarrior's first read makes its tags' file (data/tags.data) from the intervals,
        // as it has one from then on: made here, before any run is timed.
        const QString output = path + QStringLiteral("/first-export.json");
        if (std::holds_alternative<double>(timewExport(path, output)))
            firstRead = exportedIntervals(output);
        QFile::remove(output);
        ::sync();
    }
    QString path;
    qint64 intervals = 0; // written
    qint64 firstRead = -1; // read back by the first export
};

void BackupAgainstTimewExport(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("timew")).isEmpty()) {
        state.SkipWithError("timew is not installed (Debian's timewarrior package, scripts/setup.sh): the "
                            "backup's yardstick cannot be measured");
        return;
    }
    const int timings = int(state.range(0));
    const TenYearStore& store = tenYearStore(timings);
    const TimewFolder& timew = BenchSupport::madeOncePer<TimewFolder>(timings);
    const QString backup = folder(QStringLiteral("ten-years")) + QStringLiteral("/yardstick-backup-%1.xml").arg(timings);
    const QString exported = folder(QStringLiteral("ten-years")) + QStringLiteral("/timew-export-%1.json").arg(timings);
    static std::map<int, int> runs; // which of the two goes first alternates
    const bool backupFirst = runs[timings]++ % 2 == 0;
    auto* coordinator = const_cast<PersistentStoreCoordinator*>(&store.coordinator);
    BackupController controller([coordinator] { return coordinator; });
    double backupMs = 0, timewMs = 0;
    const auto runBackup = [&] {
        QFile::remove(backup);
        malloc_trim(0);
        BenchSupport::Stopwatch clock;
        longestMainThreadGap(controller, [&] { controller.backupEverything(backup); });
        backupMs = clock.wallMs();
        if (controller.lastFailed())
            state.SkipWithError(qPrintable(controller.statusText()));
    };
    const auto runExport = [&] {
        QFile::remove(exported);
        const std::variant<double, QString> ran = timewExport(timew.path, exported);
        if (const QString* error = std::get_if<QString>(&ran))
            state.SkipWithError(qPrintable(*error));
        else
            timewMs = std::get<double>(ran);
    };
    for (auto _ : state) {
        if (backupFirst) {
            runBackup();
            runExport();
        } else {
            runExport();
            runBackup();
        }
        state.SetIterationTime(backupMs / 1000);
    }
    const qint64 read = exportedIntervals(exported);
    if (read != timew.intervals || timew.firstRead != timew.intervals)
        state.SkipWithError(qPrintable(QStringLiteral("timew export read %1 of the %2 intervals written")
                                           .arg(read)
                                           .arg(timew.intervals)));
    state.counters["backup_ms"] = backupMs;
    state.counters["timew_export_ms"] = timewMs;
    state.counters["backup_over_timew_export"] = timewMs > 0 ? backupMs / timewMs : 0;
    state.counters["intervals"] = double(timew.intervals);
    state.counters["timew_export_MB"] = double(QFileInfo(exported).size()) / (1024 * 1024);
    state.counters["backup_MB"] = double(QFileInfo(backup).size()) / (1024 * 1024);
}

// The ten-year stores of 10,000, 100,000 and 300,000 timings, five runs of each.
void tenYearStores(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000)->Arg(300000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BackupOfTenYears)->Apply(tenYearStores);
BENCHMARK(BackupFloors)->Apply(tenYearStores);
BENCHMARK(BackupAgainstTimewExport)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Iterations(1)
    ->Repetitions(9) // the pairs' ratios spread more than either's times
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime(); // the backup's time; the export's in timew_export_ms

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
    // --write-backups <folder>: the file a backup writes of each ten-year store, as
    // backup-<timings>.xml in <folder> (to compare the bytes of two builds), then the end.
    if (argc >= 3 && std::strcmp(argv[1], "--write-backups") == 0) {
        QCoreApplication app(argc, argv);
        const QString into = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(into);
        for (const int timings : {10000, 100000, 300000}) {
            auto* coordinator = const_cast<PersistentStoreCoordinator*>(&tenYearStore(timings).coordinator);
            const DataFileBackup::Result result =
                DataFileBackup::backupToXML(coordinator, into + QStringLiteral("/backup-%1.xml").arg(timings));
            if (result.error) {
                std::fprintf(stderr, "%s\n", qPrintable(*result.error));
                return 1;
            }
        }
        return 0;
    }
    return ModelBench::runBenchmarks(argc, argv);
}
