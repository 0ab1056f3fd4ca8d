// The task lists' array controller and the considered tasks on the model's benchmark store
// (1,000 tasks in three tiers, loaded main context).
//
// Figures to meet (median): fetching and arranging every task at most 5 ms; the
// rearrangement after one change at most 3 ms; the considered tasks in selection state 3
// (all shown tasks) with show-tasks mode 3 (both) at most 5 ms.
#include "ModelBenchStore.h"

#include "app/store/AppNotifications.h"
#include "app/tasklists/HVConsideredTasks.h"
#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"

#include <benchmark/benchmark.h>

namespace {

HVManagedObjectContext* preparedContext()
{
    static HVManagedObjectContext* context = [] {
        ModelBench::ModelBenchStore& store = ModelBench::sharedStore();
        for (HVCDTask* task : store.tasks()) {
            task->setIsVisibleInDataSelection(true);
            task->setIsVisibleInMenuBar(true);
        }
        store.delegate().saveContext(store.context());
        return store.context();
    }();
    return context;
}

// The event loop's turn: the end of the event, then the refetches it asked for.
void turnEventLoop()
{
    auto& scheduler = static_cast<ManualScheduler&>(Scheduler::shared());
    scheduler.runDue();
    scheduler.runDue();
}

void BM_FetchAndArrangeEveryTask(benchmark::State& state)
{
    HVTasksArrayController controller(preparedContext());
    for (auto _ : state)
        controller.fetch();
    state.counters["rows"] = double(controller.arrangedObjects().size());
}
BENCHMARK(BM_FetchAndArrangeEveryTask)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// One leaf moves to the top of its siblings and to their end, in turn (outside the time);
// the shell's "HVRearrangeTaskArrays" then rearranges the task tree's list of every task.
void BM_RearrangeAfterOneChange(benchmark::State& state)
{
    HVManagedObjectContext* context = preparedContext();
    HVTasksArrayController controller(context, HVTaskPredicates::taskTree(HVShowTasks::All));
    controller.setOwner(QStringLiteral("DataSelection"));
    HVCDTask* leaf = ModelBench::sharedStore().leaves().at(5);
    HVCDTask* parent = leaf->parentTask();
    bool toTop = true;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<HVCDTask*> rows = controller.arrangedObjects();
        const qsizetype parentRow = rows.indexOf(parent);
        const qsizetype row = toTop ? parentRow + 1 : parentRow + 1 + parent->childTasks().size();
        HVCDTask::rebuildTaskChainWithTask(leaf, qint32(row), 1, rows, context);
        toTop = !toTop;
        state.ResumeTiming();
        NotificationCenter::defaultCenter().post(AppNotifications::HVRearrangeTaskArrays);
        state.PauseTiming();
        turnEventLoop();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(controller.arrangedObjects().size());
}
BENCHMARK(BM_RearrangeAfterOneChange)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// One task hidden from the panel and shown again, in turn: the context's end of event, the
// refetch and arrangement it asks for, all timed.
void BM_PanelRefetchAfterOneChange(benchmark::State& state)
{
    HVManagedObjectContext* context = preparedContext();
    HVTasksArrayController controller(context, HVTaskPredicates::visibleInMenuBar());
    HVCDTask* leaf = ModelBench::sharedStore().leaves().at(7);
    for (auto _ : state) {
        leaf->setIsVisibleInMenuBar(!leaf->isVisibleInMenuBar());
        context->processPendingChanges();
        turnEventLoop();
    }
    leaf->setIsVisibleInMenuBar(true);
    context->processPendingChanges();
    turnEventLoop();
    state.counters["rows"] = double(controller.arrangedObjects().size());
}
BENCHMARK(BM_PanelRefetchAfterOneChange)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_ConsideredTasksAllShownBothModes(benchmark::State& state)
{
    HVManagedObjectContext* context = preparedContext();
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    HVConsideredTasks considered(context);
    for (auto _ : state)
        benchmark::DoNotOptimize(considered.fetch());
    state.counters["tasks"] = double(considered.array().size());
}
BENCHMARK(BM_ConsideredTasksAllShownBothModes)->Apply(ModelBench::tenRepetitionsInMilliseconds);

} // namespace

int main(int argc, char** argv)
{
    return ModelBench::runBenchmarks(argc, argv);
}
