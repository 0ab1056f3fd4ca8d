// The add-timing popover and the task colour picker on the model's benchmark store (1,000
// tasks, 100,000 timings), offscreen, in the main window.
//
// Figures to meet (median): showing the add-timing popover at most 20 ms; an arrow step in
// its start field with the end and duration corrected at most 0.5 ms; Add to the saved
// timing, the durable commit left out, at most 10 ms (measured with the commit in, the
// first Add of a process also without it); opening the expanded calendar at most
// 30 ms; a hover preview per pointer move over the spectrum at most 0.5 ms; the hit test at
// the end of a colour drag at most 1 ms. The spectrum picture: at most 1 MB at a pixel
// ratio of 2 (reported as a counter).
#include "AppBenchShell.h"
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "TaskTreeBenchShell.h"
#include "WidgetBenchMain.h"

#include "app/delegate/AppDelegate.h"
#include "app/tasklists/TaskAtScreenPoint.h"
#include "controls/buttons/HVTaskColorButton.h"
#include "controls/dates/ExpandedDatePickerWindow.h"
#include "controls/dates/HVDatePickerWithExpander.h"
#include "controls/durationpicker/HVDurationPickerWithBackground.h"
#include "mainwindow/tree/cells/HVDataSelectionTableCellView.h"
#include "model/tasks/HVCDTask.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "popovers/addtiming/HVAddTimingPopoverViewController.h"
#include "popovers/addtiming/HVAddTimingTimePicker.h"
#include "popovers/colour/HueLightnessField.h"
#include "popovers/colour/HVColorPickerPopoverController.h"
#include "popovers/colour/HVColorPickerPopoverView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct Shell : ModelBench::BenchApp
{
    HVCDTask* leaf = nullptr;

    Shell()
    {
        ModelBench::showEveryTaskInTheTree(*delegate, HVSelectionState::AllTasks, false);
        for (HVCDTask* task : HVCDTask::getAllTasks_inContext(delegate->managedObjectContext()))
            if (!task->hasChildren()) {
                leaf = task;
                break;
            }
    }
};

Shell& shell()
{
    static Shell s;
    return s;
}

struct Popover
{
    QWidget anchor;
    HVAddTimingPopoverViewController controller;

    Popover()
    {
        anchor.resize(600, 400);
        anchor.show();
        controller.setTask(shell().leaf);
    }
    void show()
    {
        controller.showRelativeToRect(QRect(20, 20, 100, 20), &anchor);
        QCoreApplication::processEvents();
    }
};

void BM_AddTimingShow(benchmark::State& state)
{
    Popover popover;
    for (auto _ : state) {
        popover.show();
        state.PauseTiming();
        popover.controller.close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTimingShow)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_AddTimingArrowStep(benchmark::State& state)
{
    Popover popover;
    popover.show();
    int i = 0;
    for (auto _ : state)
        QTest::keyClick(popover.controller.startTimePicker(), (i++ % 2) ? Qt::Key_Up : Qt::Key_Down);
    popover.controller.close();
}
BENCHMARK(BM_AddTimingArrowStep)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

// Add to the saved timing. The save runs inside the measured Add (AppDelegate saves at
// once); its durable commit is a WAL append of a few pages, a fraction of a millisecond on
// a quiet disk. The first Add's commit is reported apart (first_add_commit_ms), and the
// Add without it (first_add_without_commit_ms) is the figure the limit is about.
// The first timing made on the main context reads what nothing read before it (its task's
// sets, the origins, the day's timings) and prepares the save's statements: that first Add
// is measured once per process, before the loop, and reported apart (first_add_ms), so
// that the iteration count is not set by it.
void BM_AddTimingAdd(benchmark::State& state)
{
    Popover popover;
    static double firstAdd = -1;
    static double firstAddCommit = -1;
    static double firstAddCpu = -1;
    if (firstAdd < 0) {
        popover.show();
        popover.controller.durationPicker()->setDurationInSecondsAndPropagateToTimePickers(3600);
        const BenchSupport::Stopwatch first;
        popover.controller.addTiming();
        firstAdd = first.wallMs();
        firstAddCpu = first.cpuMs();
        // The Add saves once: its COMMIT is the durable part, reported apart.
        firstAddCommit = shell().delegate->managedObjectContext()->persistentStoreCoordinator()->lastCommitMs();
        ModelBench::sharedStore().clock().advance(0.1);
        QCoreApplication::processEvents();
    }
    double slowest = 0;
    double slowestCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        popover.show();
        popover.controller.durationPicker()->setDurationInSecondsAndPropagateToTimePickers(3600);
        state.ResumeTiming();
        const BenchSupport::Stopwatch one;
        const bool added = popover.controller.addTiming();
        if (one.wallMs() > slowest) {
            slowest = one.wallMs();
            slowestCpu = one.cpuMs();
        }
        benchmark::DoNotOptimize(added);
        state.PauseTiming();
        ModelBench::sharedStore().clock().advance(0.1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // A repetition's mean hides a single slow Add among many: its slowest is kept apart.
    state.counters["slowest_ms"] = slowest;
    state.counters["slowest_cpu_ms"] = slowestCpu;
    state.counters["adds"] = double(state.iterations());
    state.counters["first_add_ms"] = firstAdd;
    state.counters["first_add_cpu_ms"] = firstAddCpu;
    state.counters["first_add_commit_ms"] = firstAddCommit;
    state.counters["first_add_without_commit_ms"] = firstAdd - firstAddCommit;
}
BENCHMARK(BM_AddTimingAdd)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// The calendar of the popover's day field, opened and turned until its first frame is
// painted: the bubble and the calendar's day grid both drew since the field was asked to
// expand. Closed again between iterations, outside the measurement.
struct CalendarOpening
{
    Popover popover;
    BenchSupport::PaintWatcher bubblePaints;
    BenchSupport::PaintWatcher gridPaints;
    QWidget* grid = nullptr;

    CalendarOpening()
    {
        popover.show();
        popover.controller.setAllowedToShowExpandedDatePicker(true);
    }
    HVDatePickerWithExpander* field() { return popover.controller.datePicker(); }
    // Empty when the calendar opened and painted, else what went wrong.
    const char* openToFirstFrame()
    {
        const int bubbleBefore = bubblePaints.paints;
        const int gridBefore = gridPaints.paints;
        field()->expand();
        ExpandedDatePickerWindow* window = field()->expandedWindow();
        if (!field()->isExpanded() || !window || !window->isVisible())
            return "the calendar did not open";
        if (!grid) {
            // The window is made at the first expansion; the watchers go on once.
            window->installEventFilter(&bubblePaints);
            grid = calendarGrid(window);
            if (!grid)
                return "no day grid in the calendar";
            grid->installEventFilter(&gridPaints);
        }
        for (int turns = 0; bubblePaints.paints == bubbleBefore || gridPaints.paints == gridBefore; ++turns) {
            if (turns > 1000)
                return "the calendar was never painted";
            QCoreApplication::processEvents();
        }
        return "";
    }
    void close()
    {
        field()->unExpand();
        QCoreApplication::processEvents();
    }
    static QWidget* calendarGrid(ExpandedDatePickerWindow* window)
    {
        auto* view = window->visualPicker()->findChild<QAbstractItemView*>();
        return view ? view->viewport() : nullptr;
    }
};

// The calendar opened again on the same popover (made at its first opening, then kept).
void BM_AddTimingExpandCalendar(benchmark::State& state)
{
    CalendarOpening calendar;
    for (auto _ : state) {
        if (const char* error = calendar.openToFirstFrame(); *error) {
            state.SkipWithError(error);
            break;
        }
        state.PauseTiming();
        calendar.close();
        state.ResumeTiming();
    }
    calendar.popover.controller.close();
}
BENCHMARK(BM_AddTimingExpandCalendar)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// The first opening on a new popover: the calendar window and its widget made, then painted.
void BM_AddTimingExpandCalendarFirstTime(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto calendar = std::make_unique<CalendarOpening>();
        state.ResumeTiming();
        if (const char* error = calendar->openToFirstFrame(); *error) {
            state.SkipWithError(error);
            break;
        }
        state.PauseTiming();
        calendar->close();
        calendar->popover.controller.close();
        calendar.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTimingExpandCalendarFirstTime)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_ColourHoverPreview(benchmark::State& state)
{
    QWidget anchor;
    anchor.resize(200, 100);
    auto* origin = new HVTaskColorButton(&anchor);
    origin->setGeometry(10, 10, 25, 16);
    anchor.show();
    HVColorPickerPopoverController picker(UserDefaults::standard(), {});
    picker.setOriginTaskColorButton(origin);
    picker.showRelativeToButton(origin);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const int step = i++ % 280;
        picker.view()->pointerMovedTo(QPointF(HueLightnessField::kLeft + 10 + step, HueLightnessField::kTop + 20 + step % 150));
        QCoreApplication::processEvents(); // the swatch repaints
    }
    picker.close();
    const qreal ratio = 2;
    state.counters["spectrum_bytes_at_2x"] = double(HueLightnessField::image().sizeInBytes() * ratio * ratio);
}
BENCHMARK(BM_ColourHoverPreview)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

void BM_ColourDropHitTest(benchmark::State& state)
{
    ModelBench::BenchTree tree(*shell().delegate);
    auto* cell = qobject_cast<HVDataSelectionTableCellView*>(tree.table->viewAtRow(3, true));
    QWidget* button = cell ? cell->taskColorButton() : nullptr;
    const QPoint onRow = button ? button->mapToGlobal(button->rect().center()) : QPoint();
    // Half the ends are on a row's swatch, half on the tree beside the rows (the second try).
    const QPoint onTree = tree.table->viewport()->mapToGlobal(QPoint(tree.table->viewport()->width() - 5, 60));
    int i = 0;
    int found = 0;
    for (auto _ : state) {
        const std::optional<TaskAtScreenPoint> hit = TaskColorDrop::taskAtScreenPoint((i++ % 2) ? onRow : onTree);
        found += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = double(found);
}
BENCHMARK(BM_ColourDropHitTest)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
