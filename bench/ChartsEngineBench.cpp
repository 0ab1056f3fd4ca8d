// The chart engine on synthetic data of the all-time daily size: 3,650 columns whose
// stack lists run up to 900 tasks (a dozen with time each day), offscreen, 1200 × 600.
//
// Figures to meet (median): layout of the visible window 1 ms; painting it 6 ms; one zoom
// step (viewport, layout, knob, paint) 8 ms; a hit test 10 µs; setZoom with the knob
// 50 µs; the pie of 900 slices with its legend 3 ms. The layout of a window holds only its
// visible columns: at most 1 MB (counter layout_bytes).
#include "BenchSupport.h"

#include "charts/engine/ChartPainter.h"
#include "charts/engine/XYChartGeometry.h"

#include "platform/TextMeasurer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// Times layout, painting, zooming and hit testing by calling the engine directly on made-up data,
// with no store or widget. The bar benchmarks share one Chart, built at the first chart() call and
// kept for the whole run, so a viewport or zoom state changed by one benchmark is what the next
// starts from. The pie benchmark builds its own slices. main() creates the application object
// before any benchmark runs, since text measuring and painting need Qt's fonts.
constexpr int kColumns = 3650;
constexpr int kStacks = 900;
constexpr double kFirstDay = 20000;

struct Chart
{
    BarDataSet data;
    XAxis xAxis;
    ValueAxis valueAxis;
    Viewport viewport;
    XYZoomState zoom;

    Chart()
    {
        for (int s = 0; s < kStacks; ++s)
            data.colors.append(QColor::fromHsv((s * 37) % 360, 160, 200));
        // Seconds as hours and two-digit minutes: 5400 gives "1:30". Zero or less gives an empty
        // string.
        data.valueFormatter = [](double v) { return v > 0 ? QStringLiteral("%1:%2").arg(int(v) / 3600).arg(int(v) / 60 % 60, 2, 10, QLatin1Char('0')) : QString(); };
        data.entries.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            BarEntry e{kFirstDay + c, {}, {}, {}};
            // 131 and 900 share no factor, so 900 consecutive columns take every highest index
            // from 0 to 899 once, in scattered order: column 0 has a list of 1, column 1 a list of
            // 132.
            const int highest = (c * 131) % kStacks;
            e.stackValues.resize(highest + 1);
            // Spreads twelve times evenly up to the highest index: for 131 they land on 10, 21, 32
            // and so on, the last on 131 itself. When highest is below 12 several land on the same
            // index, hence the addition. Each adds 600 to 2400 seconds.
            for (int k = 0; k < 12; ++k)
                e.stackValues[(highest * (k + 1) / 12)] += 600 + (c + k) % 7 * 300;
            data.entries.append(std::move(e));
        }
        xAxis.formatter = [](double x) { return QString::number(qint64(x) % 31 + 1); };
        // Twelve times of at most 2400 seconds bound a column at 28,800, or 8 hours. 563 is the
        // plot height set below and must change with it.
        valueAxis.maximum = XYChartGeometry::fittedValueAxisMaximum(12 * 2400, 563);
        valueAxis.formatter = [](double v) { return QString::number(qint64(v) / 3600) + QLatin1Char('h'); };
        viewport.plot = QRectF(0, 10, 1200, 563);
        // Columns sit at whole x values, so the range starts half a column before the first.
        viewport.lowX = kFirstDay - 0.5;
        zoom.numberOfColumns = kColumns;
        zoom.dataAvailable = true;
        zoom.originalLeftRightMargin = 30;
        // Needs the plot and the column count set above. The view then moves 2,000 days in, away
        // from the start of the data.
        XYChartGeometry::setZoom(zoom, viewport);
        viewport.moveViewToX(kFirstDay + 2000);
    }
    BarLayout layout() const { return BarLayouts::layout(data, xAxis, valueAxis, viewport, TextMeasurer::shared()); }
};

Chart& chart()
{
    static Chart c;
    return c;
}

// Estimates the memory a layout holds: capacity, not size, for segments and bands, and two bytes
// per UTF-16 unit of label text.
qsizetype layoutBytes(const BarLayout& l)
{
    qsizetype bytes = l.segments.capacity() * qsizetype(sizeof(BarSegment)) +
                      l.bands.capacity() * qsizetype(sizeof(BarLayout::Band));
    for (const auto* texts : {&l.valueLabels, &l.axes.xLabels, &l.axes.yLabels})
        for (const ChartText& t : *texts)
            bytes += qsizetype(sizeof(ChartText)) + t.text.capacity() * 2;
    return bytes;
}

void BM_LayoutOfTheVisibleWindow(benchmark::State& state)
{
    Chart& c = chart();
    qsizetype bytes = 0;
    for (auto _ : state) {
        BarLayout l = c.layout();
        bytes = layoutBytes(l);
        benchmark::DoNotOptimize(l);
    }
    state.counters["layout_bytes"] = double(bytes);
}
BENCHMARK(BM_LayoutOfTheVisibleWindow)->Apply([](auto* b) { BenchSupport::repeated(b, 10, benchmark::kMicrosecond); });

void BM_Paint1200x600(benchmark::State& state)
{
    Chart& c = chart();
    // Laid out once before the loop, so that only clearing the image and painting are timed.
    const BarLayout l = c.layout();
    QImage image(1200, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        ChartPainter::paint(painter, l);
    }
}
BENCHMARK(BM_Paint1200x600)->Apply([](auto* b) { BenchSupport::repeated(b, 10, benchmark::kMicrosecond); });

void BM_ZoomStep(benchmark::State& state)
{
    Chart& c = chart();
    QImage image(1200, 600, QImage::Format_ARGB32_Premultiplied);
    bool in = true;
    for (auto _ : state) {
        // The factors multiply to 1, so zooming in and out by turns does not compound over many
        // iterations.
        c.viewport.zoomBy(in ? 1.25 : 0.8, 600);
        in = !in;
        const BarLayout l = c.layout();
        benchmark::DoNotOptimize(XYChartGeometry::knobFor(c.zoom, c.viewport));
        image.fill(Qt::white);
        QPainter painter(&image);
        ChartPainter::paint(painter, l);
    }
}
BENCHMARK(BM_ZoomStep)->Apply([](auto* b) { BenchSupport::repeated(b, 10, benchmark::kMicrosecond); });

void BM_HitTest(benchmark::State& state)
{
    Chart& c = chart();
    const BarLayout l = c.layout();
    double x = 0;
    for (auto _ : state) {
        // Sweeps the plot in steps of 7.3, up to 1197.2, then restarts at 0, so that successive
        // tests meet different places.
        x = x > 1190 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(BarLayouts::hitTest(l, QPointF(x, 500)));
    }
}
BENCHMARK(BM_HitTest)->Apply([](auto* b) { BenchSupport::repeated(b, 10, benchmark::kNanosecond); });

void BM_SetZoomAndCalculateScroller(benchmark::State& state)
{
    Chart& c = chart();
    double knob = 0;
    for (auto _ : state) {
        XYChartGeometry::setZoom(c.zoom, c.viewport);
        const auto update = XYChartGeometry::calculateScroller(c.zoom, c.viewport, knob);
        // The width just computed is passed to the next call as the previous one; only the first
        // call gets 0.
        knob = update.knob.width;
        benchmark::DoNotOptimize(update);
    }
}
BENCHMARK(BM_SetZoomAndCalculateScroller)->Apply([](auto* b) { BenchSupport::repeated(b, 10, benchmark::kNanosecond); });

void BM_PieOf900SlicesWithLegend(benchmark::State& state)
{
    QList<PieSlice> slices;
    Legend legend;
    legend.shown = true;
    for (int i = 0; i < kStacks; ++i) {
        const QColor color = QColor::fromHsv((i * 37) % 360, 160, 200);
        const QString name = QStringLiteral("Task %1").arg(i);
        // Two slices in three get the prefixed name, while the legend has the plain one. Values
        // run from 100 to 9,900.
        slices.append({double(100 + i % 50 * 200), QString::number(i), i % 3 ? QStringLiteral("$§$§") + name : name, color});
        legend.entries.append({name, color});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PieLayouts::layout(slices, legend, QFont(), Qt::black, QRectF(0, 0, 1200, 600),
                                                    TextMeasurer::shared()));
}
BENCHMARK(BM_PieOf900SlicesWithLegend)->Apply([](auto* b) { BenchSupport::repeated(b, 10, benchmark::kMicrosecond); });

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which reads the platform when constructed. A
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistyped argument and
    // ends the program with 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
