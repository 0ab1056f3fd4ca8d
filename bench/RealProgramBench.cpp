// The built `horavant` itself (Release), started on a private X server (Xvfb) and a private
// session bus (dbus-daemon), on a copy of the model's benchmark store scaled to 0, 10,000,
// 100,000 and 300,000 timings (1,000 tasks; one, ten and thirty years). Each iteration is
// one start of the program in a home of its own (XDG folders below it) with the user
// defaults of a start whose panel opens at once (no task mode chosen yet). What it gives:
// - launch: from the spawn (loader and all) to the first painted menu-bar panel, which the
//   program reports with HV_REPORT_FIRST_FRAME set (the monotonic clock and its main
//   thread's CPU time then); beside it launch_main_cpu_ms (that CPU time) and launch_cpu_ms
//   (the whole process's, in clock ticks), which tell the work from the waiting;
// - main_ms: the main thread's CPU after that frame until the program is idle (the whole
//   process used no more than 20 ms of CPU in the last second, a cursor's blink aside, and
//   at least 2.5 s passed since the frame, so the store check due 2 s after the launch is
//   in);
// - workers_ms: the CPU of every other thread after the frame until then (threads that
//   ended included: the process's own count);
// - rss_MiB, peak_MiB: VmRSS and VmHWM once idle;
// - quit_ms: SIGTERM (the session's end: the data saved) to the process's exit, once idle;
// - main_faults (the main window's runs): the main thread's minor page faults in main_ms's
//   span (the program reports its count at the frame).
// HV_REAL_PROGRAM names another build's program to start instead of this build's (the code
// before a change and after it, run in turn by one benchmark binary); HV_REAL_PROGRAM_STARTS
// sets the number of starts of every run (1: the two programs can take turns start by start).
// BM_InputWaitsAfterTheFirstFrame reads a property over the program's scripting interface
// every 10 ms from the first frame until idle (the call waits for the main thread like any
// input) and gives the longest round trip; its runs are apart from the others, as the calls
// cost the main thread CPU of their own. BM_QuitDuringTheLaunchWork sends SIGTERM 100 ms
// after the first frame, while the launch's workers read and repair.
//
// Goals (median, pinned to two cores): launch ≤ 150 ms at 100,000 and within 1.3× of the
// 10,000 figure at 300,000; main thread ≤ 100 ms at 100,000, 300,000 within 1.3× of that;
// no input wait over 50 ms; workers at 300,000 ≤ 2× 10,000 plus the repairs' linear cost;
// resident at 100,000 ≤ +50 MiB over the empty store, peak ≤ +80 MiB, 300,000 ≤ 3× the
// 100,000 growth; quit ≤ 300 ms.
#include "BenchSupport.h"
#include "PrivateXSession.h"
#include "ModelBenchStore.h"

#include "app/delegate/AppVersion.h"
#include "app/launch/LaunchRepairPass.h"
#include "app/scripting/ScriptingAdaptor.h"
#include "model/tasks/HVCDTask.h"
#include "platform/BusNames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>


#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main thread's CPU time (ns) from its schedstat.
qint64 mainThreadCpuNs(qint64 pid)
{
    return readProcFile(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid)).split(' ').value(0).toLongLong();
}

// The fields of a stat file after the command's ")", the first of them (index 0) the
// state, field 3 of proc(5); none when it cannot be read.
QList<QByteArray> statFields(const QString& path)
{
    const QByteArray stat = readProcFile(path);
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

// The whole process's CPU time (ns, in clock ticks' steps), ended threads included.
qint64 processCpuNs(qint64 pid)
{
    // utime and stime: fields 14 and 15.
    const QList<QByteArray> fields = statFields(QStringLiteral("/proc/%1/stat").arg(pid));
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    return ticks * (1000000000LL / ::sysconf(_SC_CLK_TCK));
}

// The main thread's minor page faults so far (each a first touch of a page; on a virtual
// machine some ten microseconds of its CPU apiece: bench_frame_floor's BM_FreshPageTouches).
qint64 mainThreadFaults(qint64 pid)
{
    // minflt: field 10.
    return statFields(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)).value(7).toLongLong();
}

double statusMiB(qint64 pid, const char* field)
{
    for (const QByteArray& line : readProcFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The whole run keeps one: Xvfb and a session bus.
BenchSupport::PrivateXSession& session()
{
    static BenchSupport::PrivateXSession s;
    return s;
}

// The program started: the one built with this benchmark, or the one HV_REAL_PROGRAM names
// (another build's, to run the code before a change and after it in turn).
QString programPath()
{
    const QString chosen = qEnvironmentVariable("HV_REAL_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(HV_PROGRAM_PATH) : chosen;
}

// The store of `timings` timings after the launch repairs (an everyday start) and with the
// task selection as the main window leaves it (no task selected under a selected one),
// copied out: the store of a user who has opened the main window before.
// With HV_REAL_PROGRAM_STORES set to a folder, the copies are kept there and reused by later
// runs (made once with --prepare-stores, off the benchmark's cores and outside its lock).
class StoreCopy
{
public:
    explicit StoreCopy(int timings) : StoreCopy(timings, std::max(1, timings / 10000)) {}
    // `years` of history; ten years keep their own folder ("<timings>-10y-opened", for
    // 100,000 timings too. The "-launch" ones before had every task selected, which each
    // start of the main window put right again: 990 tasks changed, and with them the
    // history's sums dropped).
    StoreCopy(int timings, int years)
    {
        const QString kept = qEnvironmentVariable("HV_REAL_PROGRAM_STORES");
        const QString name = years == std::max(1, timings / 10000) && years != 10
                                 ? QStringLiteral("%1").arg(timings)
                                 : QStringLiteral("%1-%2y-opened").arg(timings).arg(years);
        m_folder = kept.isEmpty() ? m_dir.path() : kept + QLatin1Char('/') + name;
        if (!QFile::exists(m_folder + QStringLiteral("/HoravantDB.sqlite")))
            make(timings, years);
        // The store as a proper quit leaves it: the program's last connection folded the
        // write-ahead log into the file and removed it. A copy with the log would have the
        // launch read the whole log (the larger the store, the longer) to open it.
        m_ready = m_dir.path() + QStringLiteral("/ready");
        QDir().mkpath(m_ready);
        BenchSupport::copyStoreFile(m_folder + QStringLiteral("/HoravantDB.sqlite"),
                                    m_ready + QStringLiteral("/HoravantDB.sqlite"));
        BenchSupport::foldWriteAheadLog(m_ready + QStringLiteral("/HoravantDB.sqlite"));
    }
    // A home for one start: the store where the program keeps it, and the user defaults of a
    // start after a proper quit that has not chosen the panel's task mode yet (so the panel
    // opens at once).
    void prepare(const QString& home, const QJsonObject& moreDefaults = {}) const
    {
        const QString folder = home + QStringLiteral("/data/Horavant/Group/Library/Application Support/Horavant2");
        QDir().mkpath(folder);
        BenchSupport::copyStoreFile(m_ready + QStringLiteral("/HoravantDB.sqlite"),
                                    folder + QStringLiteral("/HoravantDB.sqlite"));
        QDir().mkpath(home + QStringLiteral("/config/Horavant"));
        QFile defaults(home + QStringLiteral("/config/Horavant/UserDefaults.json"));
        QJsonObject values{{QStringLiteral("HVDidQuit"), true},
                           {QStringLiteral("HVVersion"), AppVersion::kBundleVersion}};
        for (auto it = moreDefaults.begin(); it != moreDefaults.end(); ++it)
            values.insert(it.key(), it.value());
        if (defaults.open(QIODevice::WriteOnly))
            defaults.write(QJsonDocument(values).toJson());
    }

private:
    // The store of `timings` timings after the launch repairs, into m_folder.
    void make(int timings, int years)
    {
        QDir().mkpath(m_folder);
        ModelBench::Layout layout;
        layout.timings = timings;
        layout.years = years;
        ModelBench::ModelBenchStore store(layout);
        HVManagedObjectContext* context = store.context();
        for (const LaunchRepairPass::Repair& repair : LaunchRepairPass::standardRepairs())
            repair(context);
        HVCDTask::fixTaskIsSelectedStates_inContext(context);
        store.delegate().saveContext(context);
        BenchSupport::copyStoreFile(store.storePath(), m_folder + QStringLiteral("/HoravantDB.sqlite"));
    }
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_ready;
};

// The stores of ten years of history at every density (the launch must not grow with the
// timings of this year).
struct TenYearStoreCopy : StoreCopy
{
    explicit TenYearStoreCopy(int timings) : StoreCopy(timings, 10) {}
};

struct Figures
{
    double launchMs = 0;
    double launchMainCpuMs = 0; // the main thread's CPU from the spawn to the frame
    double launchCpuMs = 0;     // the whole process's (clock ticks' steps)
    double mainMs = 0;
    double workersMs = 0;
    double rssMiB = 0;
    double peakMiB = 0;
    double quitMs = 0;
    double longestWaitMs = 0;
    int waits = 0;
    // The main thread's CPU of each switch from the timings table to a chart, until idle
    // (the pie, the line, the bar chart, in that order); -1 when not measured.
    double pieMs = -1;
    double lineMs = -1;
    double barMs = -1;
    double backToTableMs = -1;  // the main thread's CPU of the switch from a chart back
    double windowMs = 0;        // the panel's frame to the main window's
    double windowMainCpuMs = 0; // the main thread's CPU between the two
    qint64 mainFaults = 0;      // the main thread's page faults in main_ms's span
};

// MainWindowOnTimings: the main window opened at the start on the timings table over all
// time, every task shown (no panel opens: the launch's frame is the window's); main_ms
// counts from the main window's first frame.
// PanelOnThisYear: Quiet, with the panel's time column on this year rather than today.
enum class Mode { Quiet, Probing, QuitEarly, MainWindowOnTimings, PanelOnThisYear };

// Waits until the process used no more than 20 ms of CPU in the last second, at least
// `atLeastMs` from now.
void waitUntilIdle(qint64 pid, qint64 atLeastMs)
{
    QElapsedTimer since;
    since.start();
    std::vector<std::pair<qint64, qint64>> samples; // (elapsed ms, process CPU ns)
    while (since.elapsed() < 180000) {
        const qint64 now = since.elapsed();
        const qint64 cpu = processCpuNs(pid);
        samples.emplace_back(now, cpu);
        const auto secondAgo = std::find_if(samples.rbegin(), samples.rend(),
                                            [now](const auto& sample) { return sample.first <= now - 1000; });
        if (now >= atLeastMs && secondAgo != samples.rend() && cpu - secondAgo->second <= 20000000)
            return;
        QThread::msleep(10);
    }
}

// Keys typed into the main window ("Horavant") on `display`, through XTEST; false when
// xdotool is missing or finds no such window.
bool xdotoolKey(const QString& display, const QString& keys)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QStringLiteral("^Horavant$"), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                   QStringLiteral("key"), keys});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) {
        std::fprintf(stderr, "xdotool %s failed: %s\n", qPrintable(keys), xdotool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The user defaults of a start that opens the main window on the timings table, all time.
QJsonObject mainWindowOnTimingsDefaults()
{
    return QJsonObject{{QStringLiteral("HVOpenMainWindowAtStart"), true},
                       {QStringLiteral("HVSelectedDataDisplay"), 0},
                       {QStringLiteral("HVTimeIntervalDuration"), 2},
                       {QStringLiteral("HVShowTasks"), 3},
                       {QStringLiteral("HVSelectionState"), 3}};
}

// A frame report's line on standard error: the monotonic clock and the main thread's CPU
// then (ns), and its minor page faults so far (0 from a program that does not give them);
// all 0 until the whole line is there.
struct ReportedFrame
{
    qint64 at = 0;
    qint64 mainCpuNs = 0;
    qint64 mainFaults = 0;
};

ReportedFrame reportedFrame(const QByteArray& errors, const char* tag)
{
    const qsizetype at = errors.indexOf(tag);
    if (at < 0 || errors.indexOf('\n', at) < at)
        return {};
    const QList<QByteArray> fields = errors.mid(at, errors.indexOf('\n', at) - at).split(' ');
    const auto value = [&fields](int i) { return fields.value(i).split('=').value(1).toLongLong(); };
    return {value(1), value(2), value(3)};
}

// One start of the program; std::nullopt (and the reason on standard error) on failure.
std::optional<Figures> runOnce(const StoreCopy& store, Mode mode)
{
    BenchSupport::PrivateXSession& s = session();
    QTemporaryDir home;
    store.prepare(home.path(), mode == Mode::MainWindowOnTimings ? mainWindowOnTimingsDefaults()
                               : mode == Mode::PanelOnThisYear
                                   ? QJsonObject{{QStringLiteral("HVMenuBarCustomDuration"), 3}}
                                   : QJsonObject());
    QProcess program;
    QProcessEnvironment env = s.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("HV_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    const qint64 spawned = monotonicNs();
    program.start(programPath(), {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "the program did not start: %s\n", qPrintable(program.errorString()));
        return std::nullopt;
    }
    const qint64 pid = program.processId();
    QByteArray errors;
    qint64 frameAt = 0;
    qint64 mainAtFrame = 0;
    QElapsedTimer waiting;
    waiting.start();
    // A start that opens the main window shows no panel: its first frame is the window's.
    const char* firstFrame = mode == Mode::MainWindowOnTimings ? "hv-main-window-frame " : "hv-first-frame ";
    while (frameAt == 0 && waiting.elapsed() < 60000 && program.state() == QProcess::Running) {
        program.waitForReadyRead(20);
        errors += program.readAllStandardError();
        const ReportedFrame frame = reportedFrame(errors, firstFrame);
        frameAt = frame.at;
        mainAtFrame = frame.mainCpuNs;
    }
    if (frameAt == 0) {
        std::fprintf(stderr, "no first frame reported:\n%s\n", errors.constData());
        return std::nullopt;
    }
    const qint64 processAtFrame = processCpuNs(pid);
    Figures f;
    f.launchMs = double(frameAt - spawned) / 1e6;
    f.launchMainCpuMs = double(mainAtFrame) / 1e6;
    f.launchCpuMs = double(processAtFrame) / 1e6;

    // The main window's frame: the main thread's CPU is counted from there.
    qint64 mainAtWindowFrame = 0;
    if (mode == Mode::MainWindowOnTimings) {
        ReportedFrame window;
        while (window.at == 0 && waiting.elapsed() < 60000 && program.state() == QProcess::Running) {
            program.waitForReadyRead(20);
            errors += program.readAllStandardError();
            window = reportedFrame(errors, "hv-main-window-frame ");
        }
        if (window.at == 0) {
            std::fprintf(stderr, "no main window frame reported:\n%s\n", errors.constData());
            return std::nullopt;
        }
        mainAtWindowFrame = window.mainCpuNs;
        f.windowMs = double(window.at - frameAt) / 1e6;
        f.windowMainCpuMs = double(mainAtWindowFrame - mainAtFrame) / 1e6;
        f.mainFaults = -window.mainFaults;
    }

    if (mode == Mode::QuitEarly) {
        QThread::msleep(100);
    } else {
        std::optional<QDBusConnection> client;
        if (mode == Mode::Probing)
            client = QDBusConnection::connectToBus(s.busAddress(), QStringLiteral("bench-probe-%1").arg(pid));
        // Idle: no more than 20 ms of CPU of the whole process in the last second, at least
        // 2.5 s after the frame.
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        std::vector<std::pair<qint64, qint64>> samples; // (elapsed ms, process CPU ns)
        while (sinceFrame.elapsed() < 180000) {
            if (client) {
                QDBusMessage get = QDBusMessage::createMethodCall(
                    BusNames::kService, ScriptingAdaptor::kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("Get"));
                get << ScriptingAdaptor::kInterface << QStringLiteral("UserScriptFound");
                const qint64 sent = monotonicNs();
                const QDBusMessage reply = client->call(get, QDBus::Block, 30000);
                if (reply.type() == QDBusMessage::ReplyMessage) {
                    f.longestWaitMs = std::max(f.longestWaitMs, double(monotonicNs() - sent) / 1e6);
                    ++f.waits;
                }
            }
            const qint64 now = sinceFrame.elapsed();
            const qint64 cpu = processCpuNs(pid);
            samples.emplace_back(now, cpu);
            const auto secondAgo = std::find_if(samples.rbegin(), samples.rend(),
                                                [now](const auto& sample) { return sample.first <= now - 1000; });
            if (now >= 2500 && secondAgo != samples.rend() && cpu - secondAgo->second <= 20000000)
                break;
            QThread::msleep(10);
        }
        if (client)
            QDBusConnection::disconnectFromBus(client->name());
        const qint64 mainNow = mainThreadCpuNs(pid);
        if (mode == Mode::MainWindowOnTimings)
            f.mainFaults += mainThreadFaults(pid);
        f.mainMs = double(mainNow - (mode == Mode::MainWindowOnTimings ? mainAtWindowFrame : mainAtFrame)) / 1e6;
        f.workersMs = std::max(0.0, double(processCpuNs(pid) - processAtFrame) / 1e6 - f.mainMs);
        f.rssMiB = statusMiB(pid, "VmRSS:");
        f.peakMiB = statusMiB(pid, "VmHWM:");
        if (mode == Mode::MainWindowOnTimings) {
            // The pie chart (Ctrl+2), the line chart (Ctrl+4) and the bar chart (Ctrl+3),
            // each until idle: the main thread's CPU of each switch. Then back to the
            // timings table (Ctrl+1): the main thread's CPU of the way back.
            const auto switchTo = [&](const char* keys, double& mainMs) {
                const qint64 before = mainThreadCpuNs(pid);
                if (!xdotoolKey(s.display(), QString::fromLatin1(keys)))
                    return false;
                waitUntilIdle(pid, 1000);
                mainMs = double(mainThreadCpuNs(pid) - before) / 1e6;
                return true;
            };
            if (switchTo("ctrl+2", f.pieMs) && switchTo("ctrl+4", f.lineMs) && switchTo("ctrl+3", f.barMs)) {
                const qint64 before = mainThreadCpuNs(pid);
                if (xdotoolKey(s.display(), QStringLiteral("ctrl+1"))) {
                    waitUntilIdle(pid, 1000);
                    f.backToTableMs = double(mainThreadCpuNs(pid) - before) / 1e6;
                }
            }
        }
    }
    const qint64 asked = monotonicNs();
    ::kill(pid_t(pid), SIGTERM);
    if (!program.waitForFinished(60000)) {
        std::fprintf(stderr, "the program did not end after SIGTERM\n");
        return std::nullopt;
    }
    f.quitMs = double(monotonicNs() - asked) / 1e6;
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        std::fprintf(stderr, "the program ended with %d:\n%s\n", program.exitCode(),
                     (errors + program.readAllStandardError()).constData());
        return std::nullopt;
    }
    return f;
}

void run(benchmark::State& state, Mode mode, bool tenYears = false)
{
    if (!session().ready()) {
        state.SkipWithError("Xvfb or dbus-daemon could not be started");
        return;
    }
    const StoreCopy& store = tenYears ? BenchSupport::madeOncePer<TenYearStoreCopy>(int(state.range(0)))
                                      : BenchSupport::madeOncePer<StoreCopy>(int(state.range(0)));
    std::vector<Figures> all;
    for (auto _ : state) {
        const std::optional<Figures> f = runOnce(store, mode);
        if (!f) {
            state.SkipWithError("a start of the program failed");
            return;
        }
        all.push_back(*f);
        state.SetIterationTime(mode == Mode::Probing ? f->longestWaitMs / 1e3
                               : mode == Mode::QuitEarly ? f->quitMs / 1e3
                               : mode == Mode::MainWindowOnTimings ? f->mainMs / 1e3
                                                                   : f->launchMs / 1e3);
    }
    // One start per repetition: Google Benchmark's aggregates give the medians.
    const Figures& f = all.back();
    state.counters["launch_ms"] = f.launchMs;
    state.counters["launch_main_cpu_ms"] = f.launchMainCpuMs;
    state.counters["launch_cpu_ms"] = f.launchCpuMs;
    state.counters["quit_ms"] = f.quitMs;
    if (mode == Mode::Quiet || mode == Mode::PanelOnThisYear || mode == Mode::MainWindowOnTimings) {
        state.counters["main_ms"] = f.mainMs;
        state.counters["workers_ms"] = f.workersMs;
        state.counters["rss_MiB"] = f.rssMiB;
        state.counters["peak_MiB"] = f.peakMiB;
    }
    if (mode == Mode::MainWindowOnTimings) {
        state.counters["window_ms"] = f.windowMs;
        state.counters["window_main_cpu_ms"] = f.windowMainCpuMs;
        state.counters["pie_main_ms"] = f.pieMs;
        state.counters["line_main_ms"] = f.lineMs;
        state.counters["bar_main_ms"] = f.barMs;
        state.counters["back_to_table_main_ms"] = f.backToTableMs;
        state.counters["main_faults"] = double(f.mainFaults);
    }
    if (mode == Mode::Probing) {
        state.counters["longest_wait_ms"] = f.longestWaitMs;
        state.counters["probes"] = f.waits;
    }
}

// The starts of a run: its own number, or HV_REAL_PROGRAM_STARTS when set (one start at a
// time lets two builds' programs take turns start by start, so that a spell of load on the
// machine falls on both alike).
int starts(int own)
{
    const int asked = qEnvironmentVariableIntValue("HV_REAL_PROGRAM_STARTS");
    return asked > 0 ? asked : own;
}

// The three runs, each at its store sizes (timings) and with its number of starts.
void registerRuns()
{
    struct Run
    {
        const char* name;
        Mode mode;
        std::vector<int> sizes;
        int repetitions;
    };
    const std::vector<int> everySize = {0, 10000, 100000, 300000};
    for (const Run& r : {Run{"BM_RealProgramLaunchAndAfter", Mode::Quiet, everySize, 5},
                         Run{"BM_InputWaitsAfterTheFirstFrame", Mode::Probing, everySize, 3},
                         Run{"BM_QuitDuringTheLaunchWork", Mode::QuitEarly, {10000, 100000, 300000}, 3}}) {
        auto* b = benchmark::RegisterBenchmark(r.name, [mode = r.mode](benchmark::State& state) { run(state, mode); });
        for (const int timings : r.sizes)
            b->Arg(timings);
        b->UseManualTime()->Iterations(1)->Repetitions(starts(r.repetitions))->Unit(benchmark::kMillisecond);
    }
    // Ten years at 10,000, 100,000 and 300,000 timings: launch to the panel's first frame.
    // Aim: flat (300,000 at most 1.1x the 10,000), at most 150 ms on quiet cores.
    auto* b = benchmark::RegisterBenchmark("BM_RealProgramLaunchTenYears",
                                           [](benchmark::State& state) { run(state, Mode::Quiet, true); });
    for (const int timings : {10000, 100000, 300000})
        b->Arg(timings);
    b->UseManualTime()->Iterations(1)->Repetitions(starts(7))->Unit(benchmark::kMillisecond);
    // The same with the panel's time column on this year: its first frame reads this year's
    // sets (the read a panel on today leaves until after the frame).
    auto* y = benchmark::RegisterBenchmark("BM_RealProgramLaunchTenYearsPanelOnThisYear",
                                           [](benchmark::State& state) { run(state, Mode::PanelOnThisYear, true); });
    for (const int timings : {10000, 300000})
        y->Arg(timings);
    y->UseManualTime()->Iterations(1)->Repetitions(starts(7))->Unit(benchmark::kMillisecond);
    // The main window opened at the start on the timings table over all time, ten years of
    // history (0: the empty store, the memory's yardstick). main_ms: the main thread's CPU
    // from the window's first frame until idle; rss_MiB, peak_MiB once idle.
    // Aims: main_ms ≤ 100 at any size; resident ≤ +50 MiB over the empty store, peak
    // ≤ +100 MiB.
    auto* w = benchmark::RegisterBenchmark("BM_RealMainWindowOnTimingsAllTimeTenYears", [](benchmark::State& state) {
        run(state, Mode::MainWindowOnTimings, state.range(0) != 0);
    });
    for (const int timings : {0, 10000, 100000, 300000})
        w->Arg(timings);
    w->UseManualTime()->Iterations(1)->Repetitions(starts(5))->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // --prepare-stores [timings...]: the stores named (all four when none), then the end.
    if (argc >= 2 && std::strcmp(argv[1], "--prepare-stores") == 0) {
        QCoreApplication app(argc, argv);
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty())
            sizes = {0, 10000, 100000, 300000};
        for (const int timings : sizes)
            BenchSupport::madeOncePer<StoreCopy>(timings);
        if (argc == 2)
            for (const int timings : {10000, 100000, 300000})
                BenchSupport::madeOncePer<TenYearStoreCopy>(timings);
        return 0;
    }
    registerRuns();
    return ModelBench::runBenchmarks(argc, argv);
}
