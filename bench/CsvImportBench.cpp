// Importing a CSV file of 100,000 rows (a top-level task of 500 names, a date, a start and
// an end: "Task (top level),Date,Start Time,End Time", "dd/MM/y", "HH:mm"), offscreen.
//
// Figures to meet (median, pinned to two cores): validating the file (read, decoded,
// every row checked) at most 400 ms; importing it into the shared benchmark store (1,000
// tasks, 100,000 timings; tasks matched per row, the durable save) at most 1.5 s with the
// main thread never blocked more than 20 ms (counter "longestBlockMs": the longest gap
// between the turns of a 1 ms main-thread timer); a token edit to the new status line at
// most 2 ms. Memory: the validation peaks at most 100 MB above the file's size (counter
// "peakAboveFileMB", the peak resident memory reset before it); a 300 MB line is refused
// without being held (counter "peakMB" far below 300). The import's phases: "passMs" from
// the start to the end of the worker's pass over the rows (the run's `finishing`), then
// "afterPassMs" for the repairs on the worker, the push and the durable save.
#include "AppBenchShell.h"
#include "BenchSupport.h"
#include "WidgetBenchMain.h"

#include "exchange/csvimport/CsvImportController.h"
#include "exchange/csvimport/CsvImportFile.h"
#include "exchange/csvimport/CsvImportRun.h"
#include "exchange/csvimport/CsvImportValidation.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "util/dates/HVCalendar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

constexpr int kRows = 100000;

const QStringList kMapping{QStringLiteral("Task (top level)"), QStringLiteral("Date"), QStringLiteral("Start Time"),
                           QStringLiteral("End Time")};

CsvImportSettings settings()
{
    CsvImportTokens::Formats formats;
    formats.date = QStringLiteral("dd/MM/y");
    formats.time = QStringLiteral("HH:mm");
    return CsvImportSettings::from(kMapping, formats);
}

struct Files
{
    QTemporaryDir dir;
    QString rows = dir.filePath(QStringLiteral("rows.csv"));
    QString longLine = dir.filePath(QStringLiteral("line.csv"));
    qint64 rowsBytes = 0;

    Files()
    {
        QByteArray text;
        text.reserve(kRows * 40);
        for (int i = 0; i < kRows; ++i) {
            const int day = 1 + i % 28;
            const int month = 1 + (i / 28) % 12;
            const int hour = 8 + i % 9;
            text += QStringLiteral("Project %1,%2/%3/2019,%4:00,%4:45\n")
                        .arg(i % 500)
                        .arg(day, 2, 10, QLatin1Char('0'))
                        .arg(month, 2, 10, QLatin1Char('0'))
                        .arg(hour, 2, 10, QLatin1Char('0'))
                        .toUtf8();
        }
        QFile file(rows);
        if (file.open(QIODevice::WriteOnly))
            rowsBytes = file.write(text);
        // One line of 300 MB, written in pieces.
        std::ofstream line(longLine.toStdString(), std::ios::binary);
        const std::string piece(1 << 20, 'a');
        for (int i = 0; i < 300; ++i)
            line << piece;
        line << "\n";
    }
};

Files& files()
{
    static Files f;
    return f;
}

Date now() { return Clock::shared().now(); }

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_ValidateFile(benchmark::State& state)
{
    const Calendar calendar = HVCalendar::hvCalendar();
    const CsvImportSettings s = settings();
    qint64 good = 0;
    for (auto _ : state) {
        CsvImportFile::Loaded loaded = CsvImportFile::load(files().rows, s.delimiter);
        const CsvImportValidation::Result result =
            CsvImportValidation::validate(loaded.text, s, QLocale(), calendar, now());
        good = result.numberOfGoodRows;
        if (!result.validates) {
            state.SkipWithError("the file was refused");
            return;
        }
    }
    state.counters["goodRows"] = double(good);
}
BENCHMARK(BM_ValidateFile)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime()->Iterations(1), 9); });

void BM_ValidationMemory(benchmark::State& state)
{
    const Calendar calendar = HVCalendar::hvCalendar();
    const CsvImportSettings s = settings();
    double above = 0;
    for (auto _ : state) {
        resetPeak();
        const double before = BenchSupport::residentMb();
        {
            CsvImportFile::Loaded loaded = CsvImportFile::load(files().rows, s.delimiter);
            benchmark::DoNotOptimize(CsvImportValidation::validate(loaded.text, s, QLocale(), calendar, now()));
        }
        above = BenchSupport::residentMb("VmHWM:") - before - double(files().rowsBytes) / (1024.0 * 1024.0);
    }
    state.counters["peakAboveFileMB"] = above;
    state.counters["fileMB"] = double(files().rowsBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ValidationMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LongLineRefused(benchmark::State& state)
{
    double peak = 0;
    bool refused = false;
    for (auto _ : state) {
        resetPeak();
        const double before = BenchSupport::residentMb();
        const CsvImportFile::Loaded loaded = CsvImportFile::load(files().longLine, QLatin1Char(','));
        refused = !loaded.ok;
        peak = BenchSupport::residentMb("VmHWM:") - before;
    }
    if (!refused)
        state.SkipWithError("the 300 MB line was read");
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_LongLineRefused)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A token added to and taken from the mapping in turn: stored, checked, the status line's
// text ready.
void BM_TokenEditToStatusLine(benchmark::State& state)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    CsvImportController controller(defaults);
    QString status;
    QObject::connect(&controller, &CsvImportController::changed, [&] { status = controller.statusText(); });
    const QStringList shorter = kMapping.mid(0, 3);
    int i = 0;
    for (auto _ : state) {
        controller.setMapping(i++ % 2 ? kMapping : shorter);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_TokenEditToStatusLine)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

// The import of the whole file into the benchmark store, to the durable save; the store
// grows by the file's timings at every run.
void BM_ImportIntoBenchStore(benchmark::State& state)
{
    static ModelBench::BenchApp app;
    const Calendar calendar = HVCalendar::hvCalendar();
    CsvImportRun::Snapshot snapshot;
    snapshot.settings = settings();
    snapshot.text = CsvImportFile::load(files().rows, snapshot.settings.delimiter).text;
    snapshot.numberOfGoodRows =
        CsvImportValidation::validate(snapshot.text, snapshot.settings, QLocale(), calendar, now()).numberOfGoodRows;
    CsvImportRun run(*app.delegate);
    double longest = 0;
    qint64 timings = 0;
    double passMs = 0, afterPassMs = 0;
    CsvImportRun::Result::Phases phases;
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer whole;
        QObject::connect(&run, &CsvImportRun::finishing, &run, [&] { passMs = double(whole.nsecsElapsed()) / 1e6; },
                         Qt::SingleShotConnection);
        QElapsedTimer gap;
        QObject::connect(&run, &CsvImportRun::finished, &run, [&](const CsvImportRun::Result& result) {
            // The stretch since the last beat counts too: a block that ends with the result
            // is never followed by a beat.
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            done = true;
            timings = result.counts.timingsImported;
            phases = result.phases;
        }, Qt::SingleShotConnection);
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        gap.start();
        beat.start();
        whole.start();
        if (!run.start(snapshot)) {
            state.SkipWithError("the import did not start");
            return;
        }
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        afterPassMs = double(whole.nsecsElapsed()) / 1e6 - passMs;
        beat.stop();
    }
    state.counters["passMs"] = passMs;
    state.counters["afterPassMs"] = afterPassMs;
    state.counters["longestBlockMs"] = longest;
    state.counters["repairMs"] = phases.repairMs;
    state.counters["pushMs"] = phases.pushMs;
    state.counters["saveMs"] = phases.saveMs;
    state.counters["endMs"] = phases.endMs;
    state.counters["timingsImported"] = double(timings);
}
BENCHMARK(BM_ImportIntoBenchStore)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { files(); });
}
