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
//
// The range taken by the pointer (ten years loaded): a click on a day to the repainted band
// and "TimeIntervalChanged" at most 2 ms; a drag step at most 1 ms; a rebuild after a
// refetch keeping the position at most 10 ms; a wheel step at most 2 ms; a range text at
// most 20 µs. Memory: row widgets for the visible rows only, the column adding at most 3 MB
// beyond the snapshot. (The timings table's part of a range change is TimingsBench's
// one-month figure.)
#include "AppBenchShell.h"
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "app/delegate/AppDelegate.h"
#include "controls/table/RowTableView.h"
#include "datepicker/frame/HVDatePickerViewController.h"
#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableRowView.h"
#include "datepicker/monthlist/HVDatePickerTableView.h"
#include "datepicker/state/HVDatePickerManager.h"
#include "datepicker/state/HVDatePickerRefetchDataOperation.h"
#include "model/store/HVManagedObjectContext.h"

#include "platform/FontMetricsTextMeasurer.h"
#include "platform/objectgraph/StoreSnapshot.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "datepicker/selection/RangeText.h"
#include "datepicker/tiles/CalendarMonthView.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "platform/testing/ManualScheduler.h"
#include "datepicker/calendar/CalendarDate.h"
#include "util/dates/Calendar.h"

#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>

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

// Two tile centres of different days in the visible rows of the list, found by asking the
// list what lies under the pointer (the tiles start 60 points in, 30 wide, 26 high).
std::vector<QPoint> visibleTiles(HVDatePickerTableView* table, int wanted)
{
    std::vector<QPoint> found;
    const int height = table->viewport()->height();
    for (int y = 13; y < height && int(found.size()) < wanted; y += 26)
        for (int column = 0; column < 7 && int(found.size()) < wanted; column += 3) {
            const QPoint at(60 + column * 30 + 15, y);
            if (table->tileAt(at).first)
                found.push_back(at);
        }
    return found;
}

// Clicks on a day (press and release), alternately on two days: the band repainted and
// the range announced. With `thenItsWrite`, each click is followed by the defaults'
// coalesced write it scheduled (the range, the whole file encoded, written and synced), as
// a click made after the last write's delay brings it: the click alone no longer waits for
// the file, and that figure shows the write it leaves for later.
void clickOnADay(benchmark::State& state, bool thenItsWrite)
{
    Column c;
    HVUserDefaults2::setTimeIntervalDuration(2);
    HVDatePickerTableView* table = c.picker->tableView();
    const std::vector<QPoint> tiles = visibleTiles(table, 2);
    if (tiles.size() < 2) {
        state.SkipWithError("no two day tiles in view");
        return;
    }
    QObject observer;
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::TimeIntervalChanged, nullptr,
                                                    [&announced](const auto&) { ++announced; });
    size_t i = 0;
    for (auto _ : state) {
        const QPoint at = tiles[i++ % 2];
        table->pressAt(at, Qt::LeftButton, Qt::NoModifier);
        table->releaseAt(at);
        QCoreApplication::processEvents(); // paints what the click marked for repainting
        if (thenItsWrite)
            ModelBench::sharedStore().clock().advance(UserDefaults::kWriteDelaySeconds);
    }
    NotificationCenter::defaultCenter().removeObserver(&observer);
    state.counters["announced"] = double(announced) / double(state.iterations());
}
void BM_ClickOnADay(benchmark::State& state) { clickOnADay(state, false); }
void BM_ClickOnADayAndItsLaterWrite(benchmark::State& state) { clickOnADay(state, true); }
BENCHMARK(BM_ClickOnADay)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});
BENCHMARK(BM_ClickOnADayAndItsLaterWrite)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// One step of a drag across days, the list repainted (only tiles whose band changed draw
// anew).
void BM_DragStep(benchmark::State& state)
{
    Column c;
    HVDatePickerTableView* table = c.picker->tableView();
    const std::vector<QPoint> tiles = visibleTiles(table, 3);
    if (tiles.size() < 3) {
        state.SkipWithError("no three day tiles in view");
        return;
    }
    table->pressAt(tiles[0], Qt::LeftButton, Qt::NoModifier);
    size_t i = 0;
    for (auto _ : state) {
        table->dragAt(tiles[1 + i++ % 2], Qt::NoModifier);
        QCoreApplication::processEvents(); // paints the tiles the step marked
    }
    table->releaseAt(tiles[1]);
}
BENCHMARK(BM_DragStep)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// The same step with what the program's event loop runs in the pass after it, the pointer
// moving at 60 steps a second: the calls scheduled with no delay and those that fell due
// since the last step (the defaults' coalesced write of the changed range, once every
// UserDefaults::kWriteDelaySeconds, so about one step in 18 carries it).
void BM_DragStepWithTheNextPassesCalls(benchmark::State& state)
{
    Column c;
    auto* scheduler = dynamic_cast<ManualScheduler*>(&Scheduler::shared());
    HVDatePickerTableView* table = c.picker->tableView();
    const std::vector<QPoint> tiles = visibleTiles(table, 3);
    if (!scheduler || tiles.size() < 3) {
        state.SkipWithError("no manual scheduler or no three day tiles in view");
        return;
    }
    table->pressAt(tiles[0], Qt::LeftButton, Qt::NoModifier);
    size_t i = 0;
    for (auto _ : state) {
        table->dragAt(tiles[1 + i++ % 2], Qt::NoModifier);
        ModelBench::sharedStore().clock().advance(1.0 / 60.0);
        scheduler->runDue();
        QCoreApplication::processEvents();
    }
    table->releaseAt(tiles[1]);
}
BENCHMARK(BM_DragStepWithTheNextPassesCalls)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// One wheel step (a notch, alternately up and down) with the list repainted.
void BM_WheelStep(benchmark::State& state)
{
    Column c;
    HVDatePickerTableView* table = c.picker->tableView();
    table->scrollRowToVisible(table->numberOfRows() / 2);
    QWidget* viewport = table->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    int i = 0;
    for (auto _ : state) {
        const int delta = (i++ % 2) ? -120 : 120;
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(0, delta), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WheelStep)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// Wheel steps that keep going one way (down through the years, back up from the end): each
// month coming into view is set up and drawn once.
void BM_WheelStepOneWay(benchmark::State& state)
{
    Column c;
    HVDatePickerTableView* table = c.picker->tableView();
    QScrollBar* bar = table->verticalScrollBar();
    QWidget* viewport = table->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    int delta = -120;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum())
            delta = 120;
        else if (bar->value() <= bar->minimum())
            delta = -120;
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(0, delta), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WheelStepOneWay)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// A refetch's snapshot taken up with the list scrolled into the middle of the ten years
// (the position kept by arithmetic), the column painted.
void BM_RebuildKeepingPosition(benchmark::State& state)
{
    Column c;
    RowTableView* table = c.picker->tableView();
    table->scrollRowToVisible(table->numberOfRows() / 2);
    const int top = table->verticalScrollBar()->value();
    QImage image(c.column->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        auto next = numbered(++c.generation);
        state.ResumeTiming();
        c.manager.publish(next);
        QPainter painter(&image);
        c.column->render(&painter);
    }
    state.counters["moved"] = double(table->verticalScrollBar()->value() - top);
}
BENCHMARK(BM_RebuildKeepingPosition)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_RangeText(benchmark::State& state)
{
    const RangeText text(QLocale(), Calendar::forLocale(QLocale(), QTimeZone::systemTimeZone()));
    FontMetricsTextMeasurer fonts;
    const QFont font;
    const Date now = Clock::shared().now();
    const HVDate starts[] = {CalendarDate::hvDateOf(QDate(2017, 1, 5)), CalendarDate::hvDateOf(QDate(2016, 3, 1)),
                             CalendarDate::hvDateOf(QDate(2016, 12, 24))};
    const HVDate ends[] = {CalendarDate::hvDateOf(QDate(2017, 1, 5)), CalendarDate::hvDateOf(QDate(2017, 2, 28)),
                           CalendarDate::hvDateOf(QDate(2017, 1, 15))};
    int i = 0;
    for (auto _ : state) {
        const int k = i++ % 3;
        benchmark::DoNotOptimize(text.line(starts[k], ends[k], now, 0, fonts, font));
    }
}
BENCHMARK(BM_RangeText)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

// The month list over ten years: the row widgets it holds (the visible rows only) and the
// resident memory the column adds beyond the snapshot it shows, measured over the first
// column this process makes (so it includes what Qt loads once for the first widgets: an
// upper bound).
void BM_MonthListMemory(benchmark::State& state)
{
    storeSnapshot();
    QCoreApplication::processEvents();
    static double added = -1;
    int rowWidgets = 0;
    for (auto _ : state) {
        const double before = BenchSupport::residentMb();
        auto c = std::make_unique<Column>();
        QCoreApplication::processEvents();
        if (added < 0)
            added = BenchSupport::residentMb() - before;
        rowWidgets = int(c->picker->tableView()->findChildren<HVDatePickerTableRowView*>().size());
        c.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["addedMB"] = added;
    state.counters["rowWidgets"] = rowWidgets;
}
BENCHMARK(BM_MonthListMemory)->Iterations(1)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 5);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] {
        shell();
        storeSnapshot();
    });
}
