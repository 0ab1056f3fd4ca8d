// The pie chart display on the model's benchmark store (1,000 tasks, 100,000 timings over
// ten years), offscreen.
//
// Figures to meet (median): a refetch over all time to the painted pie (data on a fresh
// worker, labels, layout, paint) at most 150 ms; a relabel of all tasks, painted, at most
// 12 ms; painting 900 slices with the legend at most 10 ms; a hover hit test at most
// 10 µs; one keyboard scroll step at most 4 ms. The fetched values, labels and colours
// are reported in KB (held once: a relabel shares the values). The pie's PNG export at
// most 100 ms. New labels for 900 slices with the legend, measured, laid out and painted,
// are the main thread's share of the switch to the pie once its data is in.
#include "AppBenchShell.h"
#include "WidgetBenchMain.h"

#include "charts/pie/HVPieChart.h"
#include "charts/pie/HVPieChartScrollView.h"
#include "charts/pie/HVPieChartView.h"

#include "util/SharedQueue.h"
#include "util/colours/HVColorManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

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

// A pie chart in its scroll view (800 × 500) in a window.
struct Chart
{
    QWidget window;
    HVPieChartScrollView* scroll = new HVPieChartScrollView(&window);
    HVPieChartView* view = new HVPieChartView;
    BenchSupport::PaintWatcher paints;
    std::unique_ptr<HVPieChart> chart;

    Chart()
    {
        window.resize(800, 500);
        scroll->setGeometry(0, 0, 800, 500);
        view->installEventFilter(&paints);
        HVPieChart::Services services;
        services.coordinator = shell().delegate->persistentStoreCoordinatorForBackground();
        services.pathLookup = [](const QString& uuid) {
            HVCDTask* task = HVCDTask::getCoreDataTaskWithUUID(uuid, shell().delegate->managedObjectContext());
            return task ? task->getFullTaskName() : QString();
        };
        chart = std::make_unique<HVPieChart>(services);
        chart->setChartView(view);
        scroll->setChartView(view);
        chart->setScrollView(scroll);
        window.show();
        QCoreApplication::processEvents();
    }
    // Until the new data is painted: the view's own paint when the result brought one (the
    // update it asks for is handled in the same pass of the event loop), else one forced.
    void refreshAndPaint(int kind)
    {
        const quint64 before = chart->lastAppliedRequestNumber();
        const int painted = paints.paints;
        chart->addRefetchOperationOfKind(kind);
        while (chart->lastAppliedRequestNumber() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (view->isAnimating()) {
            view->finishAnimation();
            paintNow();
        } else if (paints.paints == painted) {
            paintNow();
        }
    }
    void paintNow()
    {
        const int painted = paints.paints;
        view->repaint();
        if (paints.paints == painted)
            std::abort();
    }
};

Chart& shownChart()
{
    static Chart* c = [] {
        auto* chart = new Chart;
        chart->refreshAndPaint(PieRefreshKind::Refetch);
        return chart;
    }();
    return *c;
}

void BM_RefetchAllTimeToPaintedPie(benchmark::State& state)
{
    shell();
    qsizetype slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Chart>();
        state.ResumeTiming();
        c->refreshAndPaint(PieRefreshKind::Refetch);
        state.PauseTiming();
        slices = c->view->slices().size();
        c.reset();
        state.ResumeTiming();
    }
    state.counters["slices"] = double(slices);
}
BENCHMARK(BM_RefetchAllTimeToPaintedPie)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10);
    b->Iterations(1)->UseRealTime();
});

void BM_RelabelAllTasksPainted(benchmark::State& state)
{
    Chart& c = shownChart();
    for (auto _ : state)
        c.refreshAndPaint(PieRefreshKind::Relabel);
    const std::shared_ptr<const PieChartResult> result = c.chart->result();
    double bytes = 0;
    if (result && result->values) {
        bytes += double(result->values->entries.size()) * sizeof(PieChartEntry);
        for (const PieChartEntry& e : result->values->entries)
            bytes += double(e.taskUUID.size()) * 2;
        for (const QString& label : result->texts.labels)
            bytes += double(sizeof(QString) + label.size() * 2);
        bytes += double(result->texts.colors.size()) * sizeof(QColor);
        state.counters["entries"] = double(result->values->entries.size());
        state.counters["shares_values"] = result->values.get() == c.chart->refreshState()->values().get() ? 1 : 0;
    }
    state.counters["held_KB"] = bytes / 1024.0;
}
BENCHMARK(BM_RelabelAllTasksPainted)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// 900 slices with the legend, laid out anew and painted.
void BM_Paint900SlicesWithLegend(benchmark::State& state)
{
    static Chart* c = new Chart;
    QList<PieSlice> slices;
    Legend legend;
    legend.shown = true;
    for (int i = 0; i < 900; ++i) {
        const QColor colour(i % 255, (i * 7) % 255, (i * 13) % 255);
        const QString label = QStringLiteral("Task %1, %2h %3m").arg(i).arg(i % 40).arg(i % 60);
        slices.append({double(1000 + i), QString::number(i), (i < 30 ? QString() : QStringLiteral("$§$§")) + label, colour});
        legend.entries.append({label, colour});
    }
    for (auto _ : state) {
        c->view->setData(slices, legend, QStringLiteral("total time:\n900h 0m"));
        c->scroll->fitChartView();
        c->paintNow();
    }
}
BENCHMARK(BM_Paint900SlicesWithLegend)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// 900 slices with the legend whose texts are new at every iteration (as at a switch to the
// pie, where no label was measured or drawn before): the legend measured for the scroll
// view's height, the layout with its labels measured, and the paint with the labels. The
// view keeps the texts of the last two sets only, so each iteration lays its own out.
void BM_NewLabelsOf900SlicesMeasuredAndPainted(benchmark::State& state)
{
    static Chart* c = new Chart;
    // Across the repetitions too.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        QList<PieSlice> slices;
        Legend legend;
        legend.shown = true;
        // As the pie chart gives it: the labels' font.
        legend.font = HVColorManager::sharedColorManager().regularDataDisplayTextFont();
        for (int i = 0; i < 900; ++i) {
            const QColor colour(i % 255, (i * 7) % 255, (i * 13) % 255);
            const QString label = QStringLiteral("Task %1 of %2, %3h %4m").arg(i).arg(round).arg(i % 40).arg(i % 60);
            slices.append({double(1000 + i), QString::number(i), (i < 30 ? QString() : QStringLiteral("$§$§")) + label, colour});
            legend.entries.append({label, colour});
        }
        state.ResumeTiming();
        c->view->setData(std::move(slices), std::move(legend), QStringLiteral("total time:\n900h 0m"));
        c->scroll->fitChartView();
        c->paintNow();
    }
}
BENCHMARK(BM_NewLabelsOf900SlicesMeasuredAndPainted)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_HoverHitTest(benchmark::State& state)
{
    Chart& c = shownChart();
    const PieLayout& layout = c.view->pieLayout();
    double angle = 0;
    for (auto _ : state) {
        angle += 0.37;
        const QPointF at(layout.centre.x() + layout.radius * 0.7 * std::sin(angle),
                         layout.centre.y() - layout.radius * 0.7 * std::cos(angle));
        benchmark::DoNotOptimize(c.view->sliceAt(at));
    }
}
BENCHMARK(BM_HoverHitTest)->Apply([](benchmark::internal::Benchmark* b) {
    BenchSupport::repeated(b, 10, benchmark::kMicrosecond);
});

void BM_KeyboardScrollStep(benchmark::State& state)
{
    Chart& c = shownChart();
    bool down = true;
    for (auto _ : state) {
        if (c.scroll->verticalPosition() >= c.scroll->verticalScrollBar()->maximum())
            down = false;
        if (c.scroll->verticalPosition() <= 0)
            down = true;
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(c.scroll, &key);
        c.scroll->viewport()->repaint();
    }
    state.counters["chart_height"] = c.view->height();
}
BENCHMARK(BM_KeyboardScrollStep)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void BM_ExportPiePng(benchmark::State& state)
{
    Chart& c = shownChart();
    ChartImageOptions options;
    options.imageFileType = 1;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const ChartExportData data = c.chart->exportData(options);
        if (!data.ok())
            std::abort();
        bytes = data.data.size();
    }
    state.counters["file_KB"] = double(bytes) / 1024.0;
    state.counters["image_height"] = c.view->height();
}
BENCHMARK(BM_ExportPiePng)->Apply(ModelBench::tenRepetitionsInMilliseconds);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
