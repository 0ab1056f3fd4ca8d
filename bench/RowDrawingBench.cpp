// The task tree rows' background: a recipe look-up, one row painted into an image at
// W = 400, and the 40 rows of a full visible tree. Heap allocations made while painting
// (with the painter already open) are counted per row: the engine and the renderer make
// none of their own.

#include "mainwindow/tree/rowdrawing/HVDataSelectionTableRowView.h"
#include "mainwindow/tree/rowdrawing/RowBackgroundEngine.h"
#include "mainwindow/tree/rowdrawing/RowStyleVector.h"
#include "util/colours/HVColorManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "CountedAllocations.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int Width = 400;

// Every vector with a case, in the three layouts.
struct Lookup
{
    qint32 vector;
    int height;
    bool aboveWideRow;
};

std::vector<Lookup> everyLookup()
{
    std::vector<Lookup> lookups;
    for (int p : RowStyle::AllCodes)
        for (int c : RowStyle::AllCodes)
            for (int n : RowStyle::AllCodes) {
                const qint32 v = RowStyle::vectorOf(p, c, n);
                if (!RowStyle::decodeCaseVector(v))
                    continue;
                lookups.push_back({v, 26, false});
                lookups.push_back({v, 26, true});
                lookups.push_back({v, 38, false});
            }
    return lookups;
}

void BM_RecipeLookup(benchmark::State& state)
{
    const std::vector<Lookup> lookups = everyLookup();
    size_t i = 0;
    for (auto _ : state) {
        const Lookup& l = lookups[i];
        benchmark::DoNotOptimize(rowBackgroundRecipe(l.vector, l.height, l.aboveWideRow));
        i = i + 1 == lookups.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_RecipeLookup);

// One row, painter included: a selected tier-3 row under a selected tier-2 row above a
// selected tier-2 row (11 primitives, 9 of them gradients), and the 13-primitive widened
// row with its drop arrow.
void BM_PaintOneRow(benchmark::State& state)
{
    const qint32 vector = qint32(state.range(0));
    const int height = int(state.range(1));
    QImage image(Width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(HVColorManager::sharedColorManager().outOfFocusColor());
    for (auto _ : state) {
        QPainter painter(&image);
        HVDataSelectionTableRowView::paintBackground(painter, vector, false, QSize(Width, height), 1);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_PaintOneRow)->Args({121312, 26})->Args({131312, 38})->Unit(benchmark::kMicrosecond);

// The allocations of painting one row into an open painter.
void BM_PaintOneRowAllocations(benchmark::State& state)
{
    const qint32 vector = qint32(state.range(0));
    const int height = int(state.range(1));
    QImage image(Width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(HVColorManager::sharedColorManager().outOfFocusColor());
    QPainter painter(&image);
    HVDataSelectionTableRowView::paintBackground(painter, vector, false, QSize(Width, height), 1);  // warm caches
    const long before = BenchSupport::allocationsSoFar();
    long rows = 0;
    for (auto _ : state) {
        HVDataSelectionTableRowView::paintBackground(painter, vector, false, QSize(Width, height), 1);
        ++rows;
    }
    state.counters["allocs_per_row"] = double(BenchSupport::allocationsSoFar() - before) / double(std::max(rows, 1L));
}
BENCHMARK(BM_PaintOneRowAllocations)->Args({121312, 26})->Args({131312, 38})->Unit(benchmark::kMicrosecond);

// A full visible tree of 40 rows (39 task rows and the footer) with selected blocks of
// every tier, painted into one image with one painter.
void BM_PaintFullTree(benchmark::State& state)
{
    const int pattern[] = {1, 2, 3, 3, 11, 12, 13, 13, 2, 3, 1, 12, 12, 2, 3, 13, 1, 11, 11, 12};
    std::vector<int> codes;
    for (int i = 0; i < 39; ++i)
        codes.push_back(pattern[i % 20]);
    std::vector<qint32> vectors;
    for (size_t r = 0; r < codes.size(); ++r) {
        const int previous = r == 0 ? RowStyle::NoRow : codes[r - 1];
        const int next = r + 1 == codes.size() ? RowStyle::NoRow : codes[r + 1];
        vectors.push_back(RowStyle::vectorOf(previous, codes[r], next));
    }
    vectors.push_back(codes.back() * 10000 + 5050);
    QImage image(Width, 39 * 26 + 15, QImage::Format_ARGB32_Premultiplied);
    const QColor background = HVColorManager::sharedColorManager().outOfFocusColor();
    for (auto _ : state) {
        image.fill(background);
        QPainter painter(&image);
        int y = 0;
        for (size_t r = 0; r < vectors.size(); ++r) {
            const int height = r + 1 == vectors.size() ? 15 : 26;
            painter.setTransform(QTransform::fromTranslate(0, y));
            HVDataSelectionTableRowView::paintBackground(painter, vectors[r], false, QSize(Width, height), 0);
            y += height;
        }
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_PaintFullTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
