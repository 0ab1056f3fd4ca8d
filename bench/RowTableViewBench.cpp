// The shared table view with 1,000 demo rows of mixed heights (18 to 36 points, 25 on
// average), offscreen, in a viewport 1,000 points high: about 40 rows show at a time.
//
// Figures to meet (median): reloadData with the layout of the visible rows at most 5 ms;
// one row's height changed and the rows below moved at most 0.5 ms; scrolling one page,
// 40 new visible rows, at most 4 ms. After each change the event loop turns (paint
// events, deferred updates); the "AndPaint" variants time that turn too, the others leave
// it out.
#include "BenchSupport.h"
#include "WidgetBenchMain.h"

#include "controls/table/RowTableView.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;
constexpr int kViewportHeight = 1000;

// A row background painted in the colour of its tier, as the lists' rows are.
class DemoRow : public QWidget
{
public:
    int tier = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), tier == 1 ? QColor(236, 236, 236) : tier == 2 ? QColor(222, 222, 222) : QColor(208, 208, 208));
        painter.fillRect(0, height() - 1, width(), 1, QColor(160, 160, 160));
    }
};

class DemoDelegate : public RowTableDelegate
{
public:
    DemoDelegate()
    {
        static const int pattern[] = {36, 18, 26, 20};
        for (int i = 0; i < kRows; ++i)
            heights.push_back(pattern[i % 4]);
    }
    int numberOfRows(const RowTableView&) const override { return int(heights.size()); }
    int heightOfRow(const RowTableView&, int row) const override { return heights[size_t(row)]; }
    QWidget* makeRowWidget(RowTableView&, int) override { return new DemoRow; }
    QWidget* makeCellWidget(RowTableView&, int) override { return new QLabel; }
    void configureRow(RowTableView&, int row, QWidget* rowWidget, QWidget* cellWidget) override
    {
        static_cast<DemoRow*>(rowWidget)->tier = row % 3 + 1;
        static_cast<QLabel*>(cellWidget)->setText(QStringLiteral("Task %1 (%2)").arg(row).arg(generation));
    }
    int dropGapOfRow(const RowTableView&, int row) const override { return row == wideRow ? 12 : 0; }

    std::vector<int> heights;
    int generation = 0;
    int wideRow = -1;
};

struct Demo
{
    Demo()
    {
        table.setDelegate(&delegate);
        table.resize(400, kViewportHeight);
        table.show();
        QApplication::processEvents();
    }
    DemoDelegate delegate;
    RowTableView table;
};

// Made by main() under the application object, destroyed before it.
Demo* g_demo = nullptr;

Demo& demo()
{
    return *g_demo;
}

// The event loop's turn after a change: painting included in the time or not.
void turnEventLoop(benchmark::State& state, bool timed)
{
    if (timed) {
        QApplication::processEvents();
        return;
    }
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
}

void settings(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit)
{
    BenchSupport::repeated(b, 10, unit);
    b->UseRealTime();
}

void reload(benchmark::State& state, bool paint)
{
    Demo& d = demo();
    d.table.scrollToPoint(QPoint(0, 5000));
    for (auto _ : state) {
        ++d.delegate.generation;
        d.table.reloadData();
        turnEventLoop(state, paint);
    }
    state.counters["rows"] = double(d.table.liveRowWidgets().size());
}

void BM_ReloadDataWithLayout(benchmark::State& state)
{
    reload(state, false);
}
BENCHMARK(BM_ReloadDataWithLayout)->Apply([](auto* b) { settings(b, benchmark::kMillisecond); });

void BM_ReloadDataWithLayoutAndPaint(benchmark::State& state)
{
    reload(state, true);
}
BENCHMARK(BM_ReloadDataWithLayoutAndPaint)->Apply([](auto* b) { settings(b, benchmark::kMillisecond); });

// Row 2 of the visible rows opens and closes a drop gap, in turn; the ~38 rows below move.
void heightChanges(benchmark::State& state, bool paint)
{
    Demo& d = demo();
    d.table.scrollToPoint(QPoint(0, 0));
    const int row = 2;
    for (auto _ : state) {
        const bool widen = d.delegate.wideRow != row;
        d.delegate.wideRow = widen ? row : -1;
        d.delegate.heights[row] = widen ? 38 : 26;
        d.table.noteHeightOfRowsChanged({row});
        turnEventLoop(state, paint);
    }
    d.delegate.wideRow = -1;
    d.delegate.heights[row] = 26;
    d.table.noteHeightOfRowsChanged({row});
}

void BM_OneHeightChange(benchmark::State& state)
{
    heightChanges(state, false);
}
BENCHMARK(BM_OneHeightChange)->Apply([](auto* b) { settings(b, benchmark::kMicrosecond); });

void BM_OneHeightChangeAndPaint(benchmark::State& state)
{
    heightChanges(state, true);
}
BENCHMARK(BM_OneHeightChangeAndPaint)->Apply([](auto* b) { settings(b, benchmark::kMicrosecond); });

// Each iteration scrolls one page further down (back to the top at the end), so every
// visible row is new.
void scrollPages(benchmark::State& state, bool paint)
{
    Demo& d = demo();
    const int page = d.table.viewport()->height();
    const int pages = d.table.contentHeight() / page - 1;
    int next = 0;
    d.table.scrollToPoint(QPoint(0, 0));
    qint64 newRows = 0;
    qint64 scrolls = 0;
    for (auto _ : state) {
        next = (next + 1) % pages;
        const int before = d.table.liveRowWidgets().isEmpty() ? -1 : d.table.rowForWidget(d.table.liveRowWidgets().last());
        d.table.scrollToPoint(QPoint(0, next * page));
        turnEventLoop(state, paint);
        state.PauseTiming();
        const QList<QWidget*> rows = d.table.liveRowWidgets();
        for (QWidget* w : rows)
            newRows += d.table.rowForWidget(w) > before || next == 0 ? 1 : 0;
        ++scrolls;
        state.ResumeTiming();
    }
    state.counters["newRowsPerScroll"] = scrolls ? double(newRows) / double(scrolls) : 0;
}

void BM_ScrollOnePage(benchmark::State& state)
{
    scrollPages(state, false);
}
BENCHMARK(BM_ScrollOnePage)->Apply([](auto* b) { settings(b, benchmark::kMillisecond); });

void BM_ScrollOnePageAndPaint(benchmark::State& state)
{
    scrollPages(state, true);
}
BENCHMARK(BM_ScrollOnePageAndPaint)->Apply([](auto* b) { settings(b, benchmark::kMillisecond); });

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<Demo> demo;
    return BenchSupport::runWidgetBenchmarks(
        argc, argv,
        [&demo] {
            demo = std::make_unique<Demo>();
            g_demo = demo.get();
        },
        [&demo] {
            g_demo = nullptr;
            demo.reset();
        });
}
