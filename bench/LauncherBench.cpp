// One run of the built login launcher, from its start to its end, on the session bus it is
// run under (run the program under `dbus-run-session`): with nothing owning the
// application's name (it starts the configured program: configure the bench tree with
// -DHV_LAUNCHER_PROGRAM=/bin/true so that this costs a fork and nothing more), with the
// name owned by an inactive application (it calls Activate) and by an active one (it only
// reads Active). The stand-in application is served by this program, which answers while it
// waits for the launcher.
//
// Figure to meet (median, pinned to two cores): a launcher run at most 50 ms.
#include "BenchSupport.h"

#include "platform/BusNames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class StandInApplication : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.horavant.Horavant")
    Q_PROPERTY(bool Active READ active)
public:
    explicit StandInApplication(bool active) : m_active(active)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(BusNames::kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        bus.registerService(BusNames::kService);
    }
    ~StandInApplication() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(BusNames::kService);
        bus.unregisterObject(BusNames::kPath);
    }
    bool active() const { return m_active; }

public slots:
    void Activate() {}

private:
    bool m_active;
};

// 0: nothing runs; 1: an inactive application runs; 2: an active one.
void BM_LauncherRun(benchmark::State& state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return;
    }
    std::unique_ptr<StandInApplication> app;
    if (state.range(0) > 0)
        app = std::make_unique<StandInApplication>(state.range(0) == 2);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess launcher;
        launcher.start(QStringLiteral(HV_BENCH_LAUNCHER), {});
        if (!launcher.waitForStarted(5000)) {
            state.SkipWithError("the launcher did not start");
            return;
        }
        while (launcher.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            launcher.waitForFinished(1);
        }
        if (launcher.exitStatus() != QProcess::NormalExit || launcher.exitCode() != 0) {
            state.SkipWithError("the launcher failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK(BM_LauncherRun)->DenseRange(0, 2)->UseManualTime()->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10);
});

int main(int argc, char** argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}

#include "LauncherBench.moc"
