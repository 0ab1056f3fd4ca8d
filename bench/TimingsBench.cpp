// The timings table on the model's benchmark store (1,000 tasks, 100,000 timings),
// offscreen, in a display column of 620 × 800 points, every task shown (selection state 3,
// show-tasks 3), the store's objects loaded by a first fetch.
//
// Figures to meet (median): all time from "TimeIntervalChanged" to the first painted frame
// with 100,000 rows at most 60 ms (compact mode 80 ms); the same on a freshly opened store
// at most 300 ms; a one-month range at most 5 ms; one event's changes applied to the rows
// at most 3 ms; the heights of all rows with notes shown at most 15 ms; a page scroll
// (30 new rows) at most 6 ms, making no widget; the minute tick with 10 running rows on
// screen at most 0.5 ms. The row model of 100,000 rows at most 10 MB (counter "rowsMB").
// Editing and searching: one search keystroke to the narrowed table repainted at most 15 ms
// (compact mode 40 ms), the rows' folded notes at most 8 MB (counter "foldedMB"); the totals line over 100,000 rows with 50,000 selected at most 5 ms;
// the "Assign to Task" menu for 1,000 tasks at most 15 ms; one live validation of a picker
// at most 50 µs; a duration edit's editor opened over a row and the row repainted; adding a
// timing to its row selected and painted at most 20 ms and an in-row commit to the row
// repainted at most 10 ms, both without the durable commit.
// The floor of a table that holds every row of all time: the timings of ten years read
// into a fresh context with their days, nothing else (BM_AllTimeTimingsReadFloor, 10,000,
// 100,000 and 300,000 timings; counter objectsMB, the resident growth).
#include "BenchSupport.h"
#include "AppBenchShell.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/data/TimingsTotals.h"
#include "timings/display/HVTimingsSearchField.h"
#include "timings/row/HVTimedEntriesDatePicker.h"
#include "timings/display/HVTimingsSearchFieldController.h"
#include "timings/table/HVTimedEntriesAssignMenus.h"
#include "timings/display/HVTimedEntriesTableViewController.h"
#include "timings/table/HVTimedEntriesTableView.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "mainwindow/sidebar/HVLogoView.h"

#include "app/menu/MainMenuNames.h"
#include "controls/durationpicker/TimeSpanEditRules.h"
#include "app/interfaces/MainWindowNotifications.h"
#include "model/timings/HVCDTiming.h"
#include "model/timings/HVCDTimingSet.h"
#include "model/store/HVModelSchema.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/NotificationCenter.h"
#include "timer/TimerNames.h"

#include <QCoreApplication>
#include <QMenu>
#include <QVariantAnimation>
#include <QWidget>

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using ModelBench::sharedStore;

void allTasks(bool compact)
{
    HVUserDefaults2::setSelectionState(HVSelectionState::AllTasks);
    HVUserDefaults2::setShowTasks(HVShowTasks::All);
    HVUserDefaults2::setGeneralStartAndEndDate(HVUserDefaults2::kAllTimeStart, HVUserDefaults2::kAllTimeEnd);
    UserDefaults::standard().setBool(compact, MainMenuDefaults::CompactTimings);
}

// The display in a host of plain containers, its entity switch and first reload done.
struct Display
{
    QWidget window;
    QWidget* container = new QWidget(&window);
    QWidget* titleBar = new QWidget(&window);
    std::unique_ptr<HVTimedEntriesTableViewController> display;

    explicit Display(HVManagedObjectContext* context, bool withTitleBar = false)
    {
        window.resize(620, 874);
        container->setGeometry(0, 37, 620, 800);
        titleBar->setGeometry(0, 0, 620, 37);
        display = std::make_unique<HVTimedEntriesTableViewController>(
            context, DataDisplayHost{container, withTitleBar ? titleBar : nullptr, nullptr}, nullptr);
        window.show();
        ModelBench::turn(0);
        ModelBench::turn(0.2);
    }
    HVTimedEntriesTableView* table() const { return display->tableView(); }
    // The reload the 0.1 s delay would run, and the frame painted.
    void reloadAndPaint()
    {
        display->reallyUpdateTableView();
        table()->viewport()->repaint();
    }
};

void rangeChangedToFirstFrame(benchmark::State& state, HVManagedObjectContext* context, bool compact)
{
    allTasks(compact);
    Display shown(context);
    for (auto _ : state) {
        NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
        shown.reloadAndPaint();
    }
    state.counters["rows"] = double(shown.display->arrayController()->count());
    state.counters["rowsMB"] = double(shown.display->arrayController()->count()) * sizeof(TimingsRow) / 1e6;
}

void BM_AllTimeToFirstFrame(benchmark::State& state)
{
    rangeChangedToFirstFrame(state, sharedStore().context(), state.range(0) != 0);
}
BENCHMARK(BM_AllTimeToFirstFrame)->Arg(0)->Arg(1)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_AllTimeOnAFreshStore(benchmark::State& state)
{
    allTasks(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HVManagedObjectContext> fresh = sharedStore().freshContext();
        state.ResumeTiming();
        Display shown(fresh.get());
        shown.reloadAndPaint();
        benchmark::DoNotOptimize(shown.display->arrayController()->count());
        state.PauseTiming();
        shown.display.reset();
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllTimeOnAFreshStore)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime()->Iterations(1), 5); });

void BM_OneMonthToFirstFrame(benchmark::State& state)
{
    allTasks(false);
    Display shown(sharedStore().context());
    const qint64 today = qint64(ModelBench::ModelBenchStore::now().timeIntervalSince1970() / 86400);
    HVUserDefaults2::setGeneralStartAndEndDate(today - 30, today);
    for (auto _ : state) {
        NotificationCenter::defaultCenter().post(MainWindowNotifications::TimeIntervalChanged);
        shown.reloadAndPaint();
    }
    state.counters["rows"] = double(shown.display->arrayController()->count());
}
BENCHMARK(BM_OneMonthToFirstFrame)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// The empty-display message fading out over the display: each of its steps (60 a second over
// its 0.25 s) repaints the message and, as it is translucent, everything under it. Over the
// rows of all time (1) against an empty range (0): what the rows under the message add to
// the fade, the repaint of the table's cells a step, in the main window's opening with a
// history. Each step is painted as the window's frame at that tick paints it: what the
// step marked for repainting.
void BM_MessageFadingOutOverTheRows(benchmark::State& state)
{
    allTasks(false);
    if (state.range(0) == 0)
        HVUserDefaults2::setGeneralStartAndEndDate(1, 1);
    Display shown(sharedStore().context());
    shown.reloadAndPaint();
    const int steps = HVLogoView::kFadeMs * 60 / 1000;
    const QPoint place((shown.container->width() - HVLogoView::kSize.width()) / 2,
                       (shown.container->height() - HVLogoView::kSize.height()) / 2);
    for (auto _ : state) {
        state.PauseTiming();
        auto logo = std::make_unique<HVLogoView>(shown.container);
        logo->move(place);
        logo->show();
        shown.window.repaint();
        logo->state().hideLogo();
        auto* fade = logo->findChild<QVariantAnimation*>();
        fade->pause();
        state.ResumeTiming();
        for (int step = 1; step <= steps; ++step) {
            fade->setCurrentTime(step * HVLogoView::kFadeMs / steps);
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        logo.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(shown.display->arrayController()->count());
    state.counters["steps"] = steps;
}
BENCHMARK(BM_MessageFadingOutOverTheRows)->Arg(1)->Arg(0)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9);
});

void BM_OneEventsChangesApplied(benchmark::State& state)
{
    allTasks(false);
    HVManagedObjectContext* context = sharedStore().context();
    HVTimedEntriesArrayController controller(context);
    ModelBench::turn(0);
    HVCDTiming* timing = static_cast<HVCDTiming*>(controller.objectAt(controller.count() / 2));
    double shift = 60;
    for (auto _ : state) {
        // A start moved by a minute: the timing, its sets and its task change.
        timing->setStartDate(timing->startDate()->addingTimeInterval(shift));
        shift = -shift;
        context->processPendingChanges();
    }
    context->rollback();
    state.counters["rows"] = double(controller.count());
}
BENCHMARK(BM_OneEventsChangesApplied)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_HeightsWithNotesShown(benchmark::State& state)
{
    allTasks(false);
    Display shown(sharedStore().context());
    HVTimedEntriesTableViewDelegate* delegate = shown.display->tableDelegate();
    delegate->setShowNotes(true);
    const int rows = shown.display->arrayController()->count();
    for (auto _ : state) {
        qint64 total = 0;
        for (int row = 0; row < rows; ++row)
            total += delegate->heightOfRow(*shown.table(), row);
        benchmark::DoNotOptimize(total);
    }
    delegate->setShowNotes(false);
}
BENCHMARK(BM_HeightsWithNotesShown)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// A full reload of the table over all time with notes hidden: every row's height read again
// (the way back from a chart, each change of the rows).
void BM_ReloadOfEveryRow(benchmark::State& state)
{
    allTasks(false);
    Display shown(sharedStore().context());
    for (auto _ : state)
        shown.table()->reloadData();
    state.counters["rows"] = double(shown.display->arrayController()->count());
}
BENCHMARK(BM_ReloadOfEveryRow)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_PageScroll(benchmark::State& state)
{
    allTasks(false);
    Display shown(sharedStore().context());
    HVTimedEntriesTableView* table = shown.table();
    // The pool holds as many rows as a page of short rows shows (the first page's day
    // headings make its rows taller): one page down and back first.
    table->scrollToPoint(QPoint(0, 40 * 23));
    table->viewport()->repaint();
    table->scrollToPoint(QPoint(0, 0));
    const int before = int(table->findChildren<QWidget*>().size());
    int y = 0;
    for (auto _ : state) {
        y += 30 * 23;
        if (y > table->contentHeight() - 2000)
            y = 0;
        table->scrollToPoint(QPoint(0, y));
        table->viewport()->repaint();
    }
    state.counters["widgetsMade"] = double(int(table->findChildren<QWidget*>().size()) - before);
}
BENCHMARK(BM_PageScroll)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_MinuteTickTenRunningRows(benchmark::State& state)
{
    allTasks(false);
    HVManagedObjectContext* context = sharedStore().context();
    const QList<HVCDTask*>& leaves = sharedStore().leaves();
    for (int i = 0; i < 10; ++i)
        HVCDTiming::createRunningTimingNowForTask(leaves.at(i), 0, context);
    context->processPendingChanges();
    Display shown(context);
    for (auto _ : state)
        NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
    shown.display.reset();
    context->rollback();
}
BENCHMARK(BM_MinuteTickTenRunningRows)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

void BM_SearchKeystroke(benchmark::State& state)
{
    allTasks(state.range(0) != 0);
    Display shown(sharedStore().context(), true);
    HVTimingsSearchField* field = shown.display->searchField();
    // Two terms in turn, each narrowing the rows; the field is quiet between keystrokes (the
    // throttle lets a first keystroke through at once).
    const QString terms[] = {QStringLiteral("note 12"), QStringLiteral("note 13")};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ModelBench::turn(0.4);
        state.ResumeTiming();
        field->setText(terms[i++ % 2]);
        shown.reloadAndPaint();
    }
    state.counters["rows"] = double(shown.display->arrayController()->count());
    state.counters["foldedMB"] = double(shown.display->arrayController()->foldedNotesBytes()) / 1e6;
    field->setText(QString());
}
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// Arg 1: every second row selected; 0: nothing selected (the line of all rows).
void BM_TotalsLine(benchmark::State& state)
{
    allTasks(false);
    HVTimedEntriesArrayController controller(sharedStore().context());
    ModelBench::turn(0);
    QList<int> selected;
    for (int row = 0; state.range(0) != 0 && row < controller.count(); row += 2)
        selected.append(row);
    for (auto _ : state)
        benchmark::DoNotOptimize(TimingsTotals::text(TimingsTotals::gather(controller.arrangedRows(), selected)));
    state.counters["selected"] = double(selected.size());
}
BENCHMARK(BM_TotalsLine)->Arg(1)->Arg(0)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// The first totals line after a fetch, when every row reads its duration from its object
// (later lines, on each change of the selection, use what the rows kept).
void BM_TotalsLineFirstAfterFetch(benchmark::State& state)
{
    allTasks(false);
    HVTimedEntriesArrayController controller(sharedStore().context());
    ModelBench::turn(0);
    QList<int> selected;
    for (int row = 0; row < controller.count(); row += 2)
        selected.append(row);
    for (auto _ : state) {
        state.PauseTiming();
        controller.fetch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TimingsTotals::text(TimingsTotals::gather(controller.arrangedRows(), selected)));
    }
}
BENCHMARK(BM_TotalsLineFirstAfterFetch)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime()->Iterations(5), 9); });

void BM_AssignToTaskMenu(benchmark::State& state)
{
    HVTimedEntriesAssignMenus menus(sharedStore().context(), [] { return false; }, [](const QString&) {});
    QMenu host;
    menus.addTo(&host);
    for (auto _ : state) {
        menus.fill(menus.taskMenu());
        state.PauseTiming();
        state.counters["items"] = double(menus.taskMenu()->actions().size());
        menus.empty(menus.taskMenu());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssignToTaskMenu)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_LiveValidation(benchmark::State& state)
{
    const Date start = Date::fromTimeIntervalSinceReferenceDate(5.0e8);
    TimeSpanValues current{start, start.addingTimeInterval(3600), start, std::nullopt};
    TimeSpanEditSettings settings;
    settings.storedDuration = 3600;
    settings.cutToMinute = true;
    settings.now = start.addingTimeInterval(86400);
    int minute = 0;
    for (auto _ : state) {
        const Date proposal = start.addingTimeInterval(double(60 * (++minute % 600)) - 18000);
        benchmark::DoNotOptimize(TimeSpanEditRules::propose(TimeSpanField::End, proposal, current, settings));
    }
}
BENCHMARK(BM_LiveValidation)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

void BM_DurationEditorOpenedAndClosed(benchmark::State& state)
{
    allTasks(false);
    Display shown(sharedStore().context());
    HVTimedEntriesTableView* table = shown.table();
    table->selectRowIndexes({3}, false);
    for (auto _ : state) {
        shown.display->editRow(3, 4);
        table->viewport()->repaint();
        shown.display->endInPlaceEditing();
        table->viewport()->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_DurationEditorOpenedAndClosed)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// Adding a timing from the table's add action to its row selected and painted; the saves
// are held (the durable commit is timed by the model's save benchmarks) and each added
// timing is rolled back between iterations.
void BM_AddTiming(benchmark::State& state)
{
    allTasks(false);
    HVManagedObjectContext* context = sharedStore().context();
    sharedStore().delegate().holdSaves = true;
    Display shown(context);
    // The main window's considered tasks: every leaf.
    shown.display->setConsideredTasks([] { return sharedStore().leaves(); });
    HVTimedEntriesTableView* table = shown.table();
    for (auto _ : state) {
        shown.display->addTiming();
        ModelBench::turn(0.5); // the table reloads and selects the new row after short delays
        table->viewport()->repaint();
        state.PauseTiming();
        if (table->selectedRowIndexes().size() != 1) {
            std::fprintf(stderr, "rows %d selected %d\n", shown.display->arrayController()->count(),
                         int(table->selectedRowIndexes().size()));
            state.SkipWithError("the added timing was not selected");
            break;
        }
        context->rollback();
        context->processPendingChanges();
        ModelBench::turn(0);
        state.ResumeTiming();
    }
    sharedStore().delegate().holdSaves = false;
}
BENCHMARK(BM_AddTiming)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// An end time changed in the row's editor, from the end of the edit (one "Modify Timing"
// step) to the row repainted; the saves are held, the editor is opened and given its value
// outside the timing, and the changes are rolled back at the end.
void BM_InRowCommit(benchmark::State& state)
{
    allTasks(false);
    HVManagedObjectContext* context = sharedStore().context();
    sharedStore().delegate().holdSaves = true;
    Display shown(context);
    HVTimedEntriesTableView* table = shown.table();
    table->selectRowIndexes({3}, false);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.display->editRow(3, 3);
        auto* picker = table->findChild<HVTimedEntriesDatePicker*>();
        if (!picker) {
            state.SkipWithError("no end editor opened");
            break;
        }
        picker->setDateTime(picker->dateTime().addSecs(++step % 2 ? -60 : 60));
        state.ResumeTiming();
        shown.display->endInPlaceEditing();
        table->viewport()->repaint();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    context->rollback();
    context->processPendingChanges();
    sharedStore().delegate().holdSaves = false;
}
BENCHMARK(BM_InRowCommit)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// Every timing of the store and its day (its first set's), read into a fresh context: what
// a table holding every row of all time reads before it can arrange them.
void BM_AllTimeTimingsReadFloor(benchmark::State& state)
{
    const QString& file = ModelBench::tenYearStoreFile(int(state.range(0)));
    double grownMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ModelBench::OpenedStore store = ModelBench::openStore(file, &state);
        if (!store)
            return;
        const double before = BenchSupport::residentMb();
        state.ResumeTiming();
        qint64 days = 0;
        for (ManagedObject* object : store.context->executeFetchRequest(FetchRequest(HVEntity::Timing)))
            if (const HVCDTimingSet* set = static_cast<HVCDTiming*>(object)->firstTimingSet())
                days += set->absDay();
        benchmark::DoNotOptimize(days);
        state.PauseTiming();
        grownMB = BenchSupport::residentMb() - before;
        store.close();
        state.ResumeTiming();
    }
    state.counters["objectsMB"] = grownMB;
}
BENCHMARK(BM_AllTimeTimingsReadFloor)->Arg(10000)->Arg(100000)->Arg(300000)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond), 5);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] {
        // The store's objects loaded, as in a running application.
        allTasks(false);
        HVTimedEntriesArrayController warm(sharedStore().context());
        ModelBench::turn(0);
    });
}
