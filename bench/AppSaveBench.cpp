// The application shell's save path on the model's benchmark store (1,000 tasks, 100,000
// timings): every save of the main context runs the change analysis, the durable save and
// the refresh pass (here with do-nothing controllers).
//
// Figures to meet (median, pinned to two cores): one timer start or stop with its save,
// analysis and refresh pass at most 3 ms; the analysis and save of a change touching 1,000
// timings (an import-sized batch) at most 40 ms.
#include "AppBenchShell.h"
#include "ModelBenchStore.h"
#include "ShellFakes.h"

#include "app/delegate/AppDelegate.h"
#include "model/timings/HVCDTiming.h"
#include "platform/AppPaths.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The application delegate on the benchmark store's file, with do-nothing controllers and
// the panel showing its first 16 tasks.
struct Shell
{
    Shell()
    {
        ModelBench::openDelegateOnBenchStore(delegate, dir.path());
        delegate.setMenubarController(&menubar);
        delegate.setPanelController(&panel);
        timer.record = false;
        delegate.setTimerController(&timer);
        const QList<HVCDTask*> tasks = HVCDTask::getAllTasks_inContext(delegate.managedObjectContext());
        for (int i = 0; i < 16 && i < tasks.size(); ++i)
            panel.rows.append({i, tasks[i]});
        for (HVCDTask* task : tasks)
            if (task->childTasks().isEmpty())
                leaves.append(task);
    }
    QTemporaryDir dir;
    AppDelegate delegate;
    FakeMenubarController menubar;
    FakePanel panel;
    FakeTimer timer;
    QList<HVCDTask*> leaves;
};

Shell& shell()
{
    static Shell s;
    return s;
}

enum class Measured { Start, Stop };

void startOrStop(benchmark::State& state, Measured measured)
{
    Shell& s = shell();
    HVManagedObjectContext* context = s.delegate.managedObjectContext();
    ManualClock& clock = ModelBench::sharedStore().clock();
    qsizetype next = 0;
    for (auto _ : state) {
        HVCDTask* leaf = s.leaves[next++ % s.leaves.size()];
        if (measured == Measured::Stop)
            state.PauseTiming();
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(leaf, 0, context);
        s.delegate.saveContext(context);
        if (measured == Measured::Stop)
            state.ResumeTiming();
        else
            state.PauseTiming();
        clock.advance(90);
        if (measured == Measured::Start)
            state.ResumeTiming();
        if (measured == Measured::Start)
            state.PauseTiming();
        timing->stopThisTimingNow();
        s.delegate.saveContext(context);
        if (measured == Measured::Start)
            state.ResumeTiming();
        state.PauseTiming();
        clock.advance(30);
        state.ResumeTiming();
    }
}

void BM_StartTimerThroughTheShell(benchmark::State& state)
{
    startOrStop(state, Measured::Start);
}
void BM_StopTimerThroughTheShell(benchmark::State& state)
{
    startOrStop(state, Measured::Stop);
}

// 1,000 finished timings added at once (an import-sized batch: the leaves in turn, going
// back one day each time every leaf had one, from before the store's ten years, so each
// timing makes a day set of its own), then one save. The days stay within a few months:
// days before 1970 are outside what the program takes, and their timings would all meet
// one clamped day set that grows with every batch.
void BM_SaveOfAThousandNewTimings(benchmark::State& state)
{
    Shell& s = shell();
    HVManagedObjectContext* context = s.delegate.managedObjectContext();
    const Date tenYearsAgo = ModelBench::ModelBenchStore::now().addingTimeInterval(-86400.0 * 3700);
    static qsizetype next = 0; // across repetitions too: every batch meets new days
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i, ++next) {
            HVCDTask* leaf = s.leaves[next % s.leaves.size()];
            const Date start = tenYearsAgo.addingTimeInterval(-86400.0 * double(next / s.leaves.size()) - 3600);
            HVCDTiming::createCoreDataTimingWithStartDate(start, start.addingTimeInterval(1800), leaf, QString(), 0,
                                                         QString(), context);
        }
        state.ResumeTiming();
        s.delegate.saveContext(context);
    }
}

// The notes of 1,000 existing timings changed, then one save.
void BM_SaveOfAThousandChangedNotes(benchmark::State& state)
{
    Shell& s = shell();
    HVManagedObjectContext* context = s.delegate.managedObjectContext();
    const QList<HVCDTiming*> timings = HVCDTiming::getAllTimings_inContext(context).mid(0, 1000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (HVCDTiming* timing : timings)
            timing->setNote(QStringLiteral("note %1").arg(round));
        state.ResumeTiming();
        s.delegate.saveContext(context);
    }
}

} // namespace

BENCHMARK(BM_StartTimerThroughTheShell)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_StopTimerThroughTheShell)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_SaveOfAThousandNewTimings)->Apply(ModelBench::tenRepetitionsInMilliseconds);
BENCHMARK(BM_SaveOfAThousandChangedNotes)->Apply(ModelBench::tenRepetitionsInMilliseconds);

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
