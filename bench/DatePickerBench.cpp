// The date picker on the model's benchmark store (1,000 tasks in three tiers, 100,000
// timings over ten years), every task shown, selection state 3 (all tasks), offscreen.
//
// Figures to meet (median): the refetch's computation on a fresh worker context (tasks,
// span and per-day table read inside one snapshot) at most 150 ms, on a warm one 60 ms;
// the hand-over on the main thread (the snapshot published, the redraw signal) at most
// 2 ms; the snapshot taken up by the month list (bounds, rows, the visible rows laid out)
// and the column painted offscreen at most 8 ms; one month row painted (grid, outline, 42
// tiles, dots, band) at most 1 ms; a page scroll of 6 new rows, painted, at most 6 ms; a
// day look-up at most 0.2 µs. Memory: the per-day table at most 2 MB; a span from 1900 to
// 9999 adds its month rows only.
#include "AppBenchShell.h"
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "app/AppDelegate.h"
#include "controls/table/RowTableView.h"
#include "datepicker/frame/HVDatePickerViewController.h"
#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableRowView.h"
#include "datepicker/monthlist/HVDatePickerTableView.h"
#include "datepicker/state/HVDatePickerManager.h"
#include "datepicker/state/HVDatePickerRefetchDataOperation.h"
#include "model/HVManagedObjectContext.h"

#include "platform/FontMetricsTextMeasurer.h"
#include "platform/objectgraph/StoreSnapshot.h"

#include <QImage>
#include <QPainter>

#include <random>

#include <benchmark/benchmark.h>

namespace {

struct Shell : ModelBench::BenchApp
{
    Shell() { ModelBench::showEveryTaskInTheTree(*delegate, HVSelectionState::AllTasks, false); }
};

Shell& shell()
{
    static Shell s;
    return s;
}

PersistentStoreCoordinator* background() { return shell().delegate->persistentStoreCoordinatorForBackground(); }

std::shared_ptr<const DatePickerSnapshot> computeIn(HVManagedObjectContext& worker, quint64 generation)
{
    std::shared_ptr<const DatePickerSnapshot> result;
    worker.performAndWait([&] {
        const StoreSnapshot snapshot(&worker);
        result = HVDatePickerRefetchDataOperation::compute(&worker, generation);
    });
    return result;
}

void freshRuns(benchmark::internal::Benchmark* b)
{
    BenchSupport::repeated(b, 15);
    b->Iterations(1)->UseRealTime();
}

void BM_RefetchFresh(benchmark::State& state)
{
    shell();
    std::shared_ptr<const DatePickerSnapshot> last;
    for (auto _ : state) {
        HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, background());
        last = computeIn(worker, 1);
    }
    state.counters["months"] = double(last->numberOfMonths());
    state.counters["table_MB"] = double(last->memoryUsage()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RefetchFresh)->Apply(freshRuns);

void BM_RefetchWarm(benchmark::State& state)
{
    shell();
    HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, background());
    computeIn(worker, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeIn(worker, 1));
}
BENCHMARK(BM_RefetchWarm)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// One shared snapshot of the store, computed once.
std::shared_ptr<const DatePickerSnapshot> storeSnapshot()
{
    static std::shared_ptr<const DatePickerSnapshot> s = [] {
        HVManagedObjectContext worker(ConcurrencyType::PrivateQueue, background());
        return computeIn(worker, 1);
    }();
    return s;
}

// A copy of the store's snapshot with a new number (so that the manager takes it up).
std::shared_ptr<const DatePickerSnapshot> numbered(quint64 generation) { return storeSnapshot()->renumbered(generation); }

void BM_HandOverOnTheMainThread(benchmark::State& state)
{
    HVDatePickerManager manager(nullptr, nullptr);
    int redraws = 0;
    QObject::connect(&manager, &HVDatePickerManager::redrawTrigger, [&] { ++redraws; });
    quint64 generation = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto next = numbered(++generation);
        state.ResumeTiming();
        manager.publish(std::move(next));
    }
    benchmark::DoNotOptimize(redraws);
}
BENCHMARK(BM_HandOverOnTheMainThread)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// The picker's column in a host of plain widgets, 285 × 700.
struct Column
{
    QWidget window;
    QWidget* column = new QWidget(&window);
    QWidget* titleBar = new QWidget(&window);
    QWidget* bottomBar = new QWidget(&window);
    HVDatePickerManager manager{nullptr, nullptr};
    FontMetricsTextMeasurer fonts;
    std::unique_ptr<HVDatePickerViewController> picker;
    quint64 generation = 1;

    Column()
    {
        window.resize(400, 800);
        column->setGeometry(0, 37, 285, 700);
        titleBar->setGeometry(0, 0, 400, 37);
        bottomBar->setGeometry(0, 737, 285, 37);
        picker = std::make_unique<HVDatePickerViewController>(DatePickerHost{column, titleBar, bottomBar}, &manager,
                                                              nullptr, fonts);
        manager.publish(numbered(++generation));
        window.show();
    }
};

void BM_SnapshotTakenUpAndColumnPainted(benchmark::State& state)
{
    Column c;
    QImage image(c.column->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        auto next = numbered(++c.generation);
        state.ResumeTiming();
        c.manager.publish(next);
        QPainter painter(&image);
        c.column->render(&painter);
    }
    state.counters["rows"] = double(c.picker->tableView()->numberOfRows());
}
BENCHMARK(BM_SnapshotTakenUpAndColumnPainted)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_OneMonthRowPainted(benchmark::State& state)
{
    Column c;
    RowTableView* table = c.picker->tableView();
    const int row = table->numberOfRows() / 2;
    table->scrollRowToVisible(row);
    QWidget* rowWidget = table->rowWidgetAtRow(row, true);
    QImage image(rowWidget->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        rowWidget->render(&painter);
    }
}
BENCHMARK(BM_OneMonthRowPainted)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

void BM_PageScrollOfSixRows(benchmark::State& state)
{
    Column c;
    RowTableView* table = c.picker->tableView();
    QImage image(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int row = 0;
    for (auto _ : state) {
        row += 6;
        if (row + 6 >= table->numberOfRows())
            row = 0;
        table->scrollToPoint(table->rectOfRow(row).topLeft());
        QPainter painter(&image);
        table->viewport()->render(&painter);
    }
}
BENCHMARK(BM_PageScrollOfSixRows)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_DayLookUp(benchmark::State& state)
{
    const auto snapshot = storeSnapshot();
    const QDate first = snapshot->earliestDate();
    const int days = int(first.daysTo(snapshot->latestDate())) + 1;
    std::vector<QDate> order;
    std::mt19937 random(7);
    for (int i = 0; i < 4096; ++i)
        order.push_back(first.addDays(random() % days));
    size_t i = 0;
    for (auto _ : state) {
        const QDate& d = order[i++ & 4095];
        benchmark::DoNotOptimize(snapshot->entriesForDate(d.year(), d.month(), d.day()).size());
    }
}
BENCHMARK(BM_DayLookUp)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kNanosecond);
});

void BM_SpanFrom1900To9999(benchmark::State& state)
{
    for (auto _ : state) {
        DatePickerSnapshot::Builder builder;
        const quint32 e = builder.addEntry({QStringLiteral("X"), Qt::red});
        builder.addDay(0, 0, e);
        builder.addDay((9999 - 1900) * 12 + 11, 30, e);
        const auto s = builder.build(HVDayRange{19000101, 99991231}, 1);
        state.counters["table_bytes"] = double(s->memoryUsage());
        state.counters["months"] = double(s->numberOfMonths());
    }
}
BENCHMARK(BM_SpanFrom1900To9999)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] {
        shell();
        storeSnapshot();
    });
}
