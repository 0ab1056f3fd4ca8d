// The status item once a second while a timer runs, on the model's benchmark store (1,000
// tasks, 100,000 timings): the model's time update and a repaint of the strip window,
// offscreen, as the seconds counter makes them every second. Also the recomputation of the
// period total (after each save, not every second), for comparison.
//
// Figure to meet (median, pinned to two cores): one update with its repaint at most 0.5 ms.
#include "AppBenchShell.h"
#include "ModelBenchStore.h"
#include "ShellFakes.h"

#include "app/delegate/AppDelegate.h"
#include "menubar/statusitem/AppStatusItemHost.h"
#include "menubar/statusitem/HVMenubarController.h"
#include "menubar/statusitem/StatusItemModel.h"
#include "menubar/statusitem/StatusItemNames.h"
#include "menubar/statusitem/presenters/StatusItemStripPresenter.h"
#include "model/records/HVUserDefaults2.h"
#include "model/timings/HVCDTiming.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The application delegate on the benchmark store's file with a timer running, and the
// status item with its strip.
struct Item
{
    Item()
    {
        ModelBench::openDelegateOnBenchStore(delegate, dir.path());
        ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
        delegate.setPanelController(&panel);
        timer.record = false;
        delegate.setTimerController(&timer);
        HVManagedObjectContext* context = delegate.managedObjectContext();
        HVCDTask* leaf = nullptr;
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(context))
            if (task->childTasks().isEmpty() && !leaf)
                leaf = task;
        HVCDTiming::createRunningTimingNowForTask(leaf, 0, context);
        delegate.saveContext(context);
        store.clock().advance(42 * 60);
    }
    ~Item() { delegate.setMenubarController(nullptr); }

    // The status item showing period `code`.
    void show(int code)
    {
        delegate.setMenubarController(nullptr);
        controller.reset();
        UserDefaults::standard().setInteger(code, HVDefaultsKey::StatusIconDuration);
        controller = std::make_unique<HVMenubarController>(
            std::make_unique<AppStatusItemHost>(delegate), [this](StatusItemModel& model) {
                auto s = std::make_unique<StatusItemStripPresenter>(model);
                strip = s.get();
                return s;
            });
        delegate.setMenubarController(controller.get());
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    AppDelegate delegate;
    FakePanel panel;
    FakeTimer timer;
    std::unique_ptr<HVMenubarController> controller;
    StatusItemStripPresenter* strip = nullptr;
};

Item& item()
{
    static Item i;
    return i;
}

// One second later: the model's time and the strip's repaint.
void updateAndRepaint(benchmark::State& state)
{
    Item& i = item();
    i.show(int(state.range(0)));
    ManualClock& clock = ModelBench::sharedStore().clock();
    for (auto _ : state) {
        clock.advance(1);
        i.controller->model().updateTime();
        i.strip->repaint();
    }
    state.SetLabel(i.controller->model().time().value_or(QStringLiteral("-")).toStdString());
}

// The period total again (after a save): the base and the time.
void recalculate(benchmark::State& state)
{
    Item& i = item();
    i.show(int(state.range(0)));
    for (auto _ : state)
        i.controller->model().recalculateTime();
}

void repetitions(benchmark::internal::Benchmark* b)
{
    b->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMicrosecond);
    // The elapsed time, the task's all-time total, all tasks today, all tasks all time.
    for (int code : {1, 6, 7, 11})
        b->Arg(code);
}

} // namespace

BENCHMARK(updateAndRepaint)->Apply(repetitions);
BENCHMARK(recalculate)->Apply(repetitions);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
