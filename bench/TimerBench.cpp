// The timer controller on the model's benchmark store (1,000 tasks, 100,000 timings over
// ten years) with ten running timings.
//
// Figures to meet: one tick, with the idle check asking a fake source all five kinds of
// input and the "HVTimeUpdate" notification without observers, at most 0.5 ms; toggling a
// task's timer through the controller, with its undo group and its save, median at most
// 3 ms (measured for a start and for a stop; each save is a durable commit).
#include "ModelBenchStore.h"

#include "timer/HVTimerControllerOSX.h"
#include "timer/IdleSource.h"
#include "timer/AnyInputIdleSource.h"
#include "timer/TimerNames.h"

#include "model/records/HVCDPreferences.h"
#include "model/services/HVNullDelegate.h"
#include "model/store/HVUndoManager.h"
#include "model/timings/HVCDTiming.h"

#include "platform/Clock.h"

#include <benchmark/benchmark.h>

namespace {

// The application delegate as the controller sees it: the store's delegate, with the
// store's context as the main context.
class ControllerDelegate : public HVNullDelegate
{
public:
    explicit ControllerDelegate(ModelBench::ModelBenchStore& store) : m_store(store) {}
    HVCDPreferences* cdPreferences() override { return m_store.delegate().cdPreferences(); }
    void saveContext(HVManagedObjectContext* context) override { m_store.delegate().saveContext(context); }
    bool roundingEnabled() const override { return m_store.delegate().roundingEnabled(); }
    HVManagedObjectContext* managedObjectContext() override { return m_store.context(); }

private:
    ModelBench::ModelBenchStore& m_store;
};

// Idle for 700 s by every kind of input: past a 600-s threshold, so all five are asked.
class AwayIdleSource final : public AnyInputIdleSource
{
public:
    std::optional<double> secondsSinceAnyInput() override { return 700.0; }
    QString name() const override { return QStringLiteral("benchmark idle source"); }
};

// The store with ten running timings (several timers allowed), the application's undo
// manager on its context and a controller; made once.
struct TimerBench
{
    TimerBench() : store(ModelBench::sharedStore()), delegate(store)
    {
        HVManagedObjectContext* context = store.context();
        undo.setLevelsOfUndo(30);
        undo.setMainContext(context);
        context->setUndoManager(&undo);
        HVCDPreferences::setAllowMultipleTimersTo(true, context);
        for (int i = 0; i < 10; ++i)
            HVCDTiming::createRunningTimingNowForTask(store.leaves()[i * 89], 0, context);
        store.delegate().saveContext(context);
        UserDefaults::standard().setInteger(600, TimerNames::kIdleTimeKey);
        controller = std::make_unique<HVTimerControllerOSX>(&delegate, nullptr, std::make_unique<AwayIdleSource>());
    }
    ~TimerBench()
    {
        controller.reset();
        store.context()->setUndoManager(nullptr);
    }

    ModelBench::ModelBenchStore& store;
    ControllerDelegate delegate;
    HVUndoManager undo;
    std::unique_ptr<HVTimerControllerOSX> controller;
};

TimerBench& bench()
{
    static TimerBench instance;
    return instance;
}

void BM_Tick(benchmark::State& state)
{
    TimerBench& b = bench();
    if (HVCDTiming::numberOfRunningTimings_inContext(b.store.context()) != 10)
        state.SkipWithError("not ten running timings");
    for (auto _ : state)
        b.controller->timeUpdate();
}
BENCHMARK(BM_Tick)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMicrosecond);

enum class Measured { Start, Stop };

// Toggles the next leaf on and, 90 s later, off again; only the measured toggle is timed.
void toggle(benchmark::State& state, Measured measured)
{
    TimerBench& b = bench();
    static qsizetype next = 0;
    const QList<HVCDTask*>& leaves = b.store.leaves();
    for (auto _ : state) {
        HVCDTask* leaf = leaves[(10 * 89 + 1 + next++) % leaves.size()];
        if (measured == Measured::Stop)
            state.PauseTiming();
        const bool started = b.controller->toggleTask(leaf, true);
        if (measured == Measured::Start)
            state.PauseTiming();
        b.store.clock().advance(90);
        if (measured == Measured::Stop)
            state.ResumeTiming();
        const bool stopped = b.controller->toggleTask(leaf, true);
        if (measured == Measured::Stop)
            state.PauseTiming();
        b.store.clock().advance(30);
        state.ResumeTiming();
        if (!started || !stopped)
            state.SkipWithError("a toggle did nothing");
    }
    if (b.store.delegate().failedSaves > 0)
        state.SkipWithError("a save failed");
}

void BM_ToggleStart(benchmark::State& state)
{
    toggle(state, Measured::Start);
}
void BM_ToggleStop(benchmark::State& state)
{
    toggle(state, Measured::Stop);
}
BENCHMARK(BM_ToggleStart)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleStop)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
