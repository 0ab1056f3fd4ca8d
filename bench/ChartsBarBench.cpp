// The bar chart display on the model's benchmark store (1,000 tasks, 100,000 timings over
// ten years), offscreen.
//
// Figures to meet (median): the request to the first painted frame of the all-time daily
// chart (data on a fresh worker, labels, layout, paint) at most 250 ms; switching to
// monthly, painted, at most 120 ms; the labels of 3,650 daily columns at most 4 ms (and at
// most 1 MB with their limit lines); a pointer move to updated popover content at most
// 0.3 ms; a highlight change (no data work) at most 10 ms; a settings-bar animation frame
// at most 2 ms.
#include "AppBenchShell.h"
#include "WidgetBenchMain.h"

#include "charts/bar/BarChartLabels.h"
#include "charts/bar/BarChartSettingsBar.h"
#include "charts/bar/HVBarChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "model/records/HVUserDefaults2.h"
#include "platform/TextMeasurer.h"
#include "util/SharedQueue.h"
#include "util/dates/HVCalendar.h"

#include <QApplication>
#include <QElapsedTimer>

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

// A bar chart with its view (1000 × 400) and settings bar in a window.
struct Chart
{
    QWidget window;
    XYChartView* view = new XYChartView(&window);
    HVXYChartScrollerView* scroller = new HVXYChartScrollerView(&window);
    BenchSupport::PaintWatcher paints;
    std::unique_ptr<HVBarChart> chart;
    std::unique_ptr<BarChartSettingsBar> bar;

    Chart()
    {
        window.resize(1000, 440);
        view->setGeometry(0, 24, 1000, 400);
        scroller->setGeometry(0, 424, 1000, 12);
        view->installEventFilter(&paints);
        HVBarChart::Services services;
        services.coordinator = shell().delegate->persistentStoreCoordinatorForBackground();
        services.pathLookup = [](const QString& uuid) {
            HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, shell().delegate->managedObjectContext());
            return task ? task->getFullTaskName() : QString();
        };
        chart = std::make_unique<HVBarChart>(services);
        chart->setChartView(view);
        chart->setScroller(scroller);
        bar = std::make_unique<BarChartSettingsBar>(chart.get(), [] { return false; }, &window);
        bar->setGeometry(0, 0, 1000, 24);
        window.show();
        QCoreApplication::processEvents();
    }
    // Asks for data and turns the event loop until a frame with data is painted.
    void refetchAndPaint()
    {
        const quint64 before = chart->lastAppliedRequestNumber();
        chart->addRefetchOperation();
        while (chart->lastAppliedRequestNumber() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        chart->finishAnimations();
        paintNow();
    }
    void paintNow()
    {
        const int painted = paints.paints;
        view->repaint();
        if (paints.paints == painted)
            std::abort();
    }
};

void setPeriod(const QString& period)
{
    HVUserDefaults2::setVerticalBarChartMeasuringPeriod(period);
}

void BM_RequestToFirstPaintedFrameAllTimeDaily(benchmark::State& state)
{
    shell();
    setPeriod(QStringLiteral("daily"));
    qsizetype columns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Chart>();
        state.ResumeTiming();
        c->refetchAndPaint();
        state.PauseTiming();
        columns = c->chart->numberOfColumns();
        c.reset();
        state.ResumeTiming();
    }
    state.counters["columns"] = double(columns);
}
BENCHMARK(BM_RequestToFirstPaintedFrameAllTimeDaily)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10);
    b->Iterations(1)->UseRealTime();
});

void BM_SwitchToMonthlyPainted(benchmark::State& state)
{
    shell();
    setPeriod(QStringLiteral("daily"));
    Chart c;
    c.refetchAndPaint();
    for (auto _ : state) {
        state.PauseTiming();
        setPeriod(QStringLiteral("daily"));
        c.refetchAndPaint();
        state.ResumeTiming();
        c.chart->measuringPeriodChanged(2);
        const quint64 before = c.chart->lastAppliedRequestNumber();
        while (c.chart->lastAppliedRequestNumber() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        c.paintNow();
    }
    state.counters["columns"] = double(c.chart->numberOfColumns());
    setPeriod(QStringLiteral("daily"));
}
BENCHMARK(BM_SwitchToMonthlyPainted)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10);
    b->Iterations(1)->UseRealTime();
});

void BM_LabelsOf3650DailyColumns(benchmark::State& state)
{
    BarChartLabelInput in;
    in.period = ChartPeriod::Daily;
    in.highlight = BarChartHighlight::Weekends;
    in.firstDay = Calendar::daysFromCivil(2016, 1, 1);
    in.columns = 3650;
    in.columnWidth = 60;
    in.calendar = HVCalendar::hvCalendar();
    BarChartLabels labels;
    for (auto _ : state)
        benchmark::DoNotOptimize(labels = BarChartLabelling::generateXAxisLabels(in, TextMeasurer::shared()));
    state.counters["labels_KB"] = double(labels.memoryBytes()) / 1024.0;
}
BENCHMARK(BM_LabelsOf3650DailyColumns)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// One shared chart of the all-time daily data.
Chart& shownChart()
{
    static Chart* c = [] {
        setPeriod(QStringLiteral("daily"));
        auto* chart = new Chart;
        chart->refetchAndPaint();
        return chart;
    }();
    return *c;
}

void BM_PointerMoveToPopoverContent(benchmark::State& state)
{
    Chart& c = shownChart();
    std::shared_ptr<const BarChartData> data = c.chart->data();
    // Two segments of the last column that has two, alternately.
    qsizetype column = data->numberOfColumns() - 1;
    while (column > 0 && data->stackEntries(column).size() < 2)
        --column;
    QList<ChartHighlight> segments;
    for (const BarChartStackValue& v : data->stackEntries(column))
        segments.append({column, v.stack});
    if (segments.size() < 2)
        std::abort();
    qsizetype i = 0;
    for (auto _ : state) {
        const ChartHighlight h = segments.at(i++ % 2);
        const std::optional<BarChartSegmentTask> task = BarChartPopover::segmentTask(*data, h);
        c.chart->tasksPopoverView()->setIdsAndColors(
            {TaskPopoverEntry{task->taskID, task->color, BarChartPopover::durationText(task->seconds)}});
    }
}
BENCHMARK(BM_PointerMoveToPopoverContent)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

void BM_HighlightChangePainted(benchmark::State& state)
{
    Chart& c = shownChart();
    int index = 1;
    for (auto _ : state) {
        c.chart->backgroundHighlightChanged(index);
        index = index == 1 ? 2 : 1;
        c.paintNow();
    }
    c.chart->backgroundHighlightChanged(0);
}
BENCHMARK(BM_HighlightChangePainted)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_SettingsBarAnimationFrame(benchmark::State& state)
{
    Chart& c = shownChart();
    double offset = 0;
    for (auto _ : state) {
        offset = offset >= 1.0 ? 0.0 : offset + 0.05;
        c.bar->showOffset(offset);
        c.bar->repaint();
    }
}
BENCHMARK(BM_SettingsBarAnimationFrame)->Apply(ModelBench::tenRepetitionsInMilliseconds);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
