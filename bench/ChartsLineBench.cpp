// The line chart display and the chart image export on the model's benchmark store (1,000
// tasks, 100,000 timings over ten years), offscreen.
//
// Figures to meet (median): the request to the first painted all-time line chart with a
// 30-day average on a fresh worker at most 180 ms; a redraw after a settings change
// (average, labels, layout, paint) at most 12 ms; the export of the zoomed all-time daily
// bar chart to PDF at most 1.5 s (and 15 MB), to PNG at most 2 s; a one-year daily bar
// chart's PNG at most 400 ms.
#include "AppBenchShell.h"
#include "WidgetBenchMain.h"

#include "charts/bar/HVBarChart.h"
#include "charts/line/HVLineChart.h"
#include "charts/xy/HVXYChartScrollerView.h"
#include "charts/xy/XYChartView.h"

#include "model/records/HVUserDefaults2.h"
#include "platform/UserDefaults.h"
#include "util/dates/Calendar.h"

#include <QApplication>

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

// A chart with its view (1000 × 400) in a window.
template <typename ChartType>
struct Chart
{
    QWidget window;
    XYChartView* view = new XYChartView(&window);
    HVXYChartScrollerView* scroller = new HVXYChartScrollerView(&window);
    BenchSupport::PaintWatcher paints;
    std::unique_ptr<ChartType> chart;
    ChartImageOptions options;

    Chart()
    {
        window.resize(1000, 412);
        view->setGeometry(0, 0, 1000, 400);
        scroller->setGeometry(0, 400, 1000, 12);
        view->installEventFilter(&paints);
        typename ChartType::Services services;
        services.coordinator = shell().delegate->persistentStoreCoordinatorForBackground();
        services.exportOptions = [this] { return std::optional<ChartImageOptions>(options); };
        chart = std::make_unique<ChartType>(services);
        chart->setChartView(view);
        chart->setScroller(scroller);
        window.show();
        QCoreApplication::processEvents();
    }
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

void allTime()
{
    HVUserDefaults2::setGeneralStartDate(0);
    HVUserDefaults2::setGeneralEndDate(99999999);
}

void BM_RequestToFirstPaintedAllTimeLineWith30DayAverage(benchmark::State& state)
{
    shell();
    allTime();
    UserDefaults::standard().setInteger(30, LineChartKeys::AveragePeriod);
    qsizetype days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Chart<HVLineChart>>();
        state.ResumeTiming();
        c->refetchAndPaint();
        state.PauseTiming();
        days = c->chart->numberOfColumns();
        c.reset();
        state.ResumeTiming();
    }
    state.counters["days"] = double(days);
}
BENCHMARK(BM_RequestToFirstPaintedAllTimeLineWith30DayAverage)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10);
    b->Iterations(1)->UseRealTime();
});

void BM_LineRedrawAfterASettingsChange(benchmark::State& state)
{
    shell();
    allTime();
    UserDefaults::standard().setInteger(30, LineChartKeys::AveragePeriod);
    Chart<HVLineChart> c;
    c.refetchAndPaint();
    int index = 1;
    for (auto _ : state) {
        c.chart->movingAverageIntervalChanged(index);
        index = index == 1 ? 2 : 1;
        c.paintNow();
    }
}
BENCHMARK(BM_LineRedrawAfterASettingsChange)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void exportBar(benchmark::State& state, qint16 type, bool oneYear)
{
    shell();
    HVUserDefaults2::setVerticalBarChartMeasuringPeriod(QStringLiteral("daily"));
    if (oneYear) {
        const qint64 today = HVUserDefaults2::generalEndDate() > 0 && HVUserDefaults2::generalEndDate() < 99999999
                                 ? HVUserDefaults2::generalEndDate()
                                 : Calendar::daysFromCivil(2026, 12, 1);
        HVUserDefaults2::setGeneralStartDate(today - 364);
        HVUserDefaults2::setGeneralEndDate(today);
    } else {
        allTime();
    }
    Chart<HVBarChart> c;
    c.options.imageFileType = type;
    c.refetchAndPaint();
    // Zoomed in: columns of 60 points.
    c.view->zoom(2.0 * c.view->viewport().scale);
    c.chart->calculateScroller();
    qsizetype bytes = 0;
    const double residentBefore = BenchSupport::residentMb();
    for (auto _ : state) {
        const ChartExportData data = c.chart->getExportData();
        if (!data.ok())
            std::abort();
        bytes = data.data.size();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    // The process's peak (run one export benchmark per process to read it for that export)
    // and the resident memory before the exports.
    state.counters["peak_MB"] = BenchSupport::residentMb("VmHWM:");
    state.counters["before_MB"] = residentBefore;
    state.counters["columns"] = double(c.chart->numberOfColumns());
    allTime();
}

void BM_ExportZoomedAllTimeDailyBarPdf(benchmark::State& state)
{
    exportBar(state, 0, false);
}
BENCHMARK(BM_ExportZoomedAllTimeDailyBarPdf)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 5);
    b->Iterations(1)->UseRealTime();
});

void BM_ExportZoomedAllTimeDailyBarPng(benchmark::State& state)
{
    exportBar(state, 1, false);
}
BENCHMARK(BM_ExportZoomedAllTimeDailyBarPng)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 5);
    b->Iterations(1)->UseRealTime();
});

void BM_ExportOneYearDailyBarPng(benchmark::State& state)
{
    exportBar(state, 1, true);
}
BENCHMARK(BM_ExportOneYearDailyBarPng)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 5);
    b->Iterations(1)->UseRealTime();
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
