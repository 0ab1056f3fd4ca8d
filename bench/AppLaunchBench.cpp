// The launch on a copy of the model's benchmark store (1,000 tasks; 10,000, 100,000 and
// 300,000 timings: one, ten and thirty years of history), offscreen, with fake views: from the application delegate's creation to an idle event
// loop with the store open and the panel's data ready (the tasks it lists, and the period
// totals of its first screen of rows; their all-time totals once the worker that sums the
// history has reported, timed apart), and the resident memory then.
//
// Each iteration is a fresh process (this program run with --launch-once), so the time
// and the memory are those of one start of the application, not of a process that built
// the store: the parent copies the store, starts the child and reads the figures it
// prints. The time is the child's own measure (manual time); process start-up is not in it.
//
// Figures to meet (median, pinned to two cores): launch to idle at most 400 ms, aim 150 ms
// at 100,000 timings, and the 300,000 figure within 1.3 times the 10,000 one (a launch
// that does not grow with the history); resident memory after the launch at most 150 MB.
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "ShellFakes.h"

#include "app/delegate/AppDelegate.h"
#include "app/delegate/AppVersion.h"
#include "app/delegate/TimerControllerAdapter.h"
#include "app/launch/HistoryTotalsWorker.h"
#include "app/launch/LaunchSequence.h"
#include "app/lifecycle/QuitCoordinator.h"
#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

// Rows of the panel's first screen (a 36-point row in a panel of about 700 points).
constexpr qsizetype kFirstScreenRows = 20;

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// The launch of a child on the store below `home`: the application's own sequence with the
// stand-in views and the real timer controller.
bool launchForBenchmark(const QString& home, AppDelegate& delegate, FakeViews& views)
{
    AppPaths::setRootForTesting(home);
    delegate.setViewFactories(views.factories());
    LaunchServices services;
    services.bundleVersion = AppVersion::kBundleVersion;
    services.timerController = [](AppDelegate& d) {
        return std::make_unique<TimerControllerAdapter>(std::make_unique<HVTimerControllerOSX>(&d, &d, nullptr));
    };
    LaunchSequence launch(delegate, services);
    if (!launch.run()) {
        std::fprintf(stderr, "the launch failed\n");
        return false;
    }
    return true;
}

// The child: one launch on the store below `home`, the figures on standard output.
int launchOnce(const QString& home)
{
    QElapsedTimer timer;
    timer.start();
    FakeViews views;
    double panelSeconds = 0;
    {
        AppDelegate delegate;
        if (!launchForBenchmark(home, delegate, views))
            return 1;
        // The panel's data: the tasks it lists (those shown in the menu bar, in display
        // order), and the period total and overall total of its first screen of rows (the
        // table makes rows for what it shows; the rest follow as they scroll in).
        QElapsedTimer panel;
        panel.start();
        HVManagedObjectContext* context = delegate.managedObjectContext();
        QList<HVCDTask*> listed;
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context))
            if (task->isVisibleInMenuBar())
                listed.append(task);
        listed = HVCDTask::sortArrayOfTasksByViewPosition(listed, context).value_or(listed);
        // As the panel's rows: the overall totals once the history's sums are in.
        const bool pending = context->historyTotals().isPending();
        double sum = 0;
        for (qsizetype i = 0; i < listed.size() && i < kFirstScreenRows; ++i)
            sum += listed[i]->getTimeTodayExcludingRunningTimings(false) +
                   (pending ? 0.0 : listed[i]->getAllTimeExcludingRunningTimings(false));
        panelSeconds = panel.nsecsElapsed() / 1e9;
        // The turn of the event loop that follows: what the launch queued for it.
        QCoreApplication::processEvents();

        const double launchSeconds = timer.nsecsElapsed() / 1e9;
        const double launchResident = residentMegabytes();

        // The history's sums come from their worker; then the first screen's overall
        // totals are shown.
        while (delegate.launchWorkPending() ||
               (delegate.historyTotalsWorker() && delegate.historyTotalsWorker()->isRunning())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        double allTime = 0;
        for (qsizetype i = 0; i < listed.size() && i < kFirstScreenRows; ++i)
            allTime += listed[i]->getAllTimeExcludingRunningTimings(false);
        const double historySeconds = timer.nsecsElapsed() / 1e9;

        // The repairs end on their worker; then the steady state.
        while (delegate.launchWorkPending() || (delegate.repairPass() && delegate.repairPass()->isRunning())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        const double repairedSeconds = timer.nsecsElapsed() / 1e9;
        std::printf("launch=%.6f panel=%.6f resident=%.1f history=%.6f repaired=%.6f residentAfterRepairs=%.1f "
                    "total=%.0f\n",
                    launchSeconds, panelSeconds, launchResident, historySeconds, repairedSeconds, residentMegabytes(),
                    sum + allTime);
        std::fflush(stdout);
        delegate.quitCoordinator().setEventLoopExit({});
    }
    return 0;
}

// The application delegate of the first start: its saves timed (analysis, durable save and
// refresh pass together).
class TimedSavesDelegate : public AppDelegate
{
public:
    void saveContext(HVManagedObjectContext* context) override
    {
        const BenchSupport::Stopwatch watch;
        const bool changes = context && context->hasChanges();
        AppDelegate::saveContext(context);
        saveMs += watch.wallMs();
        saveCpuMs += watch.cpuMs();
        if (changes && context->persistentStoreCoordinator())
            commitMs += context->persistentStoreCoordinator()->lastCommitMs();
    }
    double saveMs = 0;
    double saveCpuMs = 0;
    // The saves' COMMITs (their durable part), inside saveMs.
    double commitMs = 0;
};

// The child of the first timer start: the launch as above, the event loop turned until the
// workers the launch started have ended, then the first start of the process, through the
// application's timer controller as the panel's click calls it (its undo group and its
// save), of a leaf task without a running timing.
int firstStartOnce(const QString& home)
{
    FakeViews views;
    TimedSavesDelegate delegate;
    if (!launchForBenchmark(home, delegate, views))
        return 1;
    const auto busy = [&delegate] {
        return (delegate.historyTotalsWorker() && delegate.historyTotalsWorker()->isRunning())
            || (delegate.repairPass() && delegate.repairPass()->isRunning());
    };
    while (busy()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    QCoreApplication::processEvents();
    HVManagedObjectContext* context = delegate.managedObjectContext();
    HVCDTask* leaf = nullptr;
    for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context))
        if (task->childTasks().isEmpty() && !task->hasARunningTiming()) {
            leaf = task;
            break;
        }
    TimerControllerInterface* timer = delegate.timerController();
    if (!leaf || !timer) {
        std::fprintf(stderr, "no leaf or no timer controller\n");
        return 1;
    }
    delegate.saveMs = delegate.saveCpuMs = delegate.commitMs = 0;
    const BenchSupport::Stopwatch watch;
    const bool started = timer->toggleTask(leaf, true);
    const double wallMs = watch.wallMs();
    const double cpuMs = watch.cpuMs();
    if (!started || !leaf->hasARunningTiming()) {
        std::fprintf(stderr, "the start did nothing\n");
        return 1;
    }
    std::printf("start=%.6f startCpu=%.6f save=%.6f saveCpu=%.6f commit=%.6f\n", wallMs, cpuMs, delegate.saveMs,
                delegate.saveCpuMs, delegate.commitMs);
    std::fflush(stdout);
    delegate.quitCoordinator().setEventLoopExit({});
    return 0;
}

// The parent: a copy of a benchmark store where the application keeps its store, and
// the user defaults of a later start after a proper quit. The store as built lacks what an
// import of the older formats also lacks (the tasks' created days): the first launch on it
// repairs that. The everyday copy is the store after those repairs.
struct Template
{
    void copyFrom(const QString& storePath)
    {
        // The builder's context is still open: its write-ahead log goes with the copy.
        BenchSupport::copyStoreFile(storePath, dir.filePath(QStringLiteral("HoravantDB.sqlite")));
    }
    void prepareHome(const QString& home) const
    {
        AppPaths::setRootForTesting(home);
        const QString folder = AppPaths::groupApplicationFilesDirectory();
        QDir().mkpath(folder);
        BenchSupport::copyStoreFile(dir.filePath(QStringLiteral("HoravantDB.sqlite")), AppPaths::storePath());
        QDir().mkpath(AppPaths::userDefaultsFolder());
        QFile defaults(AppPaths::standardDefaultsFile());
        defaults.open(QIODevice::WriteOnly);
        defaults.write(QJsonDocument(QJsonObject{{QStringLiteral("HVShowTasks"), 2},
                                                 {QStringLiteral("HVDidQuit"), true},
                                                 {QStringLiteral("HVVersion"), AppVersion::kBundleVersion}})
                           .toJson());
        AppPaths::setRootForTesting(QString());
    }
    QTemporaryDir dir;
};

// Both copies of the store of `timings` timings, about 10,000 a year (1,000 tasks): a
// history of one year, ten or thirty. The 100,000-timing store is the shared one.
struct Templates
{
    explicit Templates(int timings)
    {
        std::unique_ptr<ModelBench::ModelBenchStore> own;
        ModelBench::ModelBenchStore* store = nullptr;
        if (timings == ModelBench::Layout().timings) {
            store = &ModelBench::sharedStore();
        } else {
            ModelBench::Layout layout;
            layout.timings = timings;
            layout.years = std::max(1, timings / 10000);
            own = std::make_unique<ModelBench::ModelBenchStore>(layout);
            store = own.get();
        }
        asBuilt.copyFrom(store->storePath());
        HVManagedObjectContext* context = store->context();
        for (const LaunchRepairPass::Repair& repair : LaunchRepairPass::standardRepairs())
            repair(context);
        store->delegate().saveContext(context);
        repaired.copyFrom(store->storePath());
    }
    Template asBuilt;
    Template repaired;
};

QMap<QString, double> parseFigures(const QString& line)
{
    QMap<QString, double> figures;
    for (const QString& field : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        figures.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1).toDouble());
    return figures;
}

// Runs this program once more with `mode` ("--launch-once", "--first-start-once") on a fresh
// home holding the store, offscreen; its figures, or nullopt (the benchmark skipped with
// `failure`) when it failed.
std::optional<QMap<QString, double>> figuresOfChild(benchmark::State& state, const Template& storeTemplate,
                                                    const QString& mode, const char* failure)
{
    QTemporaryDir home;
    storeTemplate.prepareHome(home.path());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {mode, home.path()});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        state.SkipWithError(failure);
        std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
        return std::nullopt;
    }
    return parseFigures(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed());
}

void launchInChildren(benchmark::State& state, const Template& storeTemplate)
{
    double worstResident = 0;
    double worstAfterRepairs = 0;
    double repaired = 0;
    double panel = 0;
    double history = 0;
    for (auto _ : state) {
        const std::optional<QMap<QString, double>> figures =
            figuresOfChild(state, storeTemplate, QStringLiteral("--launch-once"), "the launch process failed");
        if (!figures)
            break;
        const QMap<QString, double>& f = *figures;
        state.SetIterationTime(f.value(QStringLiteral("launch")));
        worstResident = std::max(worstResident, f.value(QStringLiteral("resident")));
        worstAfterRepairs = std::max(worstAfterRepairs, f.value(QStringLiteral("residentAfterRepairs")));
        repaired = std::max(repaired, f.value(QStringLiteral("repaired")));
        panel = std::max(panel, f.value(QStringLiteral("panel")));
        history = std::max(history, f.value(QStringLiteral("history")));
    }
    state.counters["all_time_totals_s_max"] = history;
    state.counters["resident_MB_max"] = worstResident;
    state.counters["resident_after_repairs_MB_max"] = worstAfterRepairs;
    state.counters["repairs_done_s_max"] = repaired;
    state.counters["panel_data_s_max"] = panel;
}

// An everyday start: the store needs no repair. The argument is the number of timings.
void BM_LaunchToIdleWithThePanelsData(benchmark::State& state)
{
    launchInChildren(state, BenchSupport::madeOncePer<Templates>(int(state.range(0))).repaired);
}
BENCHMARK(BM_LaunchToIdleWithThePanelsData)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The first start on the store as built (as after an import of the older formats): the
// repairs find the missing created days of all 1,000 tasks and save them.
void BM_FirstLaunchAfterAnImport(benchmark::State& state)
{
    launchInChildren(state, BenchSupport::madeOncePer<Templates>(ModelBench::Layout().timings).asBuilt);
}
BENCHMARK(BM_FirstLaunchAfterAnImport)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The first timer start of a process on the everyday store (100,000 timings), after its
// launch has settled: one process per iteration, the start's own wall time (manual time),
// the save's part of it and both CPU times as counters (medians over the iterations). The
// save's COMMIT (the durable write) is told apart: save_commit_ms, and the start without
// it, start_without_commit_ms (the save's own analysis and statements stay in).
void BM_FirstTimerStartOfAProcess(benchmark::State& state)
{
    const Template& storeTemplate = BenchSupport::madeOncePer<Templates>(ModelBench::Layout().timings).repaired;
    std::vector<double> cpu;
    std::vector<double> save;
    std::vector<double> saveCpu;
    std::vector<double> commit;
    std::vector<double> withoutCommit;
    for (auto _ : state) {
        const std::optional<QMap<QString, double>> figures = figuresOfChild(
            state, storeTemplate, QStringLiteral("--first-start-once"), "the first-start process failed");
        if (!figures)
            break;
        const QMap<QString, double>& f = *figures;
        state.SetIterationTime(f.value(QStringLiteral("start")) / 1000.0);
        cpu.push_back(f.value(QStringLiteral("startCpu")));
        save.push_back(f.value(QStringLiteral("save")));
        saveCpu.push_back(f.value(QStringLiteral("saveCpu")));
        commit.push_back(f.value(QStringLiteral("commit")));
        withoutCommit.push_back(f.value(QStringLiteral("start")) - f.value(QStringLiteral("commit")));
    }
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["start_cpu_ms"] = median(cpu);
    state.counters["save_ms"] = median(save);
    state.counters["save_cpu_ms"] = median(saveCpu);
    state.counters["save_commit_ms"] = median(commit);
    state.counters["save_without_commit_ms"] = median(save) - median(commit);
    state.counters["start_without_commit_ms"] = median(withoutCommit);
}
BENCHMARK(BM_FirstTimerStartOfAProcess)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--launch-once") == 0) {
        QGuiApplication app(argc, argv);
        return launchOnce(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--first-start-once") == 0) {
        QGuiApplication app(argc, argv);
        return firstStartOnce(QString::fromLocal8Bit(argv[2]));
    }
    return ModelBench::runBenchmarks(argc, argv);
}
