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

#include "app/HVUserDefaults.h"
#include "exchange/backup/BackupController.h"
#include "exchange/backup/BackupNames.h"
#include "exchange/backup/DataFileBackup.h"
#include "exchange/xml/SelectionExport.h"
#include "model/HVModelSchema.h"
#include "model/HVUserDefaults2.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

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
        QElapsedTimer gap;
        double longest = 0;
        QTimer ticker;
        // Every 5 ms: a turn of the main thread held 20 ms shows as a gap over 20 ms, and the
        // ticks themselves take little from the backup (a 1-ms timer cost it a fifth).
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
        controller.backupForce(true);
        loop.exec();
        ticker.stop();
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

} // namespace

// The memory first, before other runs leave freed memory for it to reuse.
BENCHMARK(WholeStoreBackupMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeStoreExportWritten)->Apply(ModelBench::tenRepetitionsInMilliseconds)->Iterations(1);
BENCHMARK(AutomaticBackupAmong32)->Apply(ModelBench::tenRepetitionsInMilliseconds)->Iterations(1);
BENCHMARK(SelectionExportOfOneMonth)->Apply(ModelBench::tenRepetitionsInMilliseconds);

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
