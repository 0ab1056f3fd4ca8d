// The command-line front as a whole process, start to exit: `horavant --toggle-timer` (what a
// desktop's key binding runs) handing its action to a running application on the session
// bus it is run under (run the program under `dbus-run-session`), beside /bin/true for the
// cost of any process. The running application is a stand-in served by this program: the
// Actions object's Trigger, answered at once, the action counted after its reply. The
// program's own Actions object behind the same call is timed by bench_scripting
// (BM_ToggleTimerCommand/0, which starts the same front); its answer is a few microseconds.
//
// Figure to meet (median, pinned to two cores): the whole command at most 30 ms on idle cores.
#include "BenchSupport.h"

#include "platform/BusNameStrings.h"
#include "platform/BusNames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QSocketNotifier>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

class StandInActions : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Horavant.Actions")
public:
    StandInActions()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(QString::fromLatin1(BusNameStrings::kActionsPath), this,
                           QDBusConnection::ExportAllSlots);
        bus.registerService(BusNames::kService);
    }
    ~StandInActions() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(BusNames::kService);
        bus.unregisterObject(QString::fromLatin1(BusNameStrings::kActionsPath));
    }
    int triggered = 0;

public slots:
    void Trigger(const QString& action)
    {
        if (action == QLatin1String("hitToggleTimerHotKey"))
            ++triggered;
    }
};

// One run of `argv` to its end, the event loop waiting meanwhile (not spinning: the two cores
// are the command's and the bus daemon's too) so that this process answers it; its end wakes
// the loop through a process descriptor. Wall ms, or -1 when it failed.
double runToEnd(std::vector<char*> argv)
{
    argv.push_back(nullptr);
    BenchSupport::Stopwatch watch;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    const int ended = int(syscall(SYS_pidfd_open, pid, 0));
    if (ended >= 0) {
        QEventLoop loop;
        QSocketNotifier notifier(ended, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        loop.exec();
        close(ended);
    }
    int status = 0;
    while (waitpid(pid, &status, ended >= 0 ? 0 : WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double ms = watch.wallMs();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// 0: `horavant --toggle-timer` against the running stand-in; 1: /bin/true.
void BM_FrontToggleTimer(benchmark::State& state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    StandInActions actions;
    const bool front = state.range(0) == 0;
    static char program[] = HV_BENCH_FRONT, option[] = "--toggle-timer", binTrue[] = "/bin/true";
    const std::vector<char*> argv = front ? std::vector<char*>{program, option} : std::vector<char*>{binTrue};
    state.SetLabel(front ? "horavant --toggle-timer (the front)" : "/bin/true");
    std::vector<double> times;
    for (auto _ : state) {
        const int before = actions.triggered;
        const double ms = runToEnd(argv);
        if (ms < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        // The action came before the reply the front waited for.
        if (front && actions.triggered != before + 1) {
            state.SkipWithError("the action did not reach the running application");
            return;
        }
    }
    state.counters["median_ms"] = BenchSupport::median(times);
}

} // namespace

BENCHMARK(BM_FrontToggleTimer)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Apply([](benchmark::internal::Benchmark* b) { BenchSupport::repeated(b, 10); });

int main(int argc, char** argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}

#include "FrontBench.moc"
