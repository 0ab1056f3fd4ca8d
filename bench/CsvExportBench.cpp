// The CSV export of the timings on the model's benchmark store (1,000 tasks, 100,000
// timings over ten years), offscreen.
//
// Figures to meet (median, pinned to two cores):
//  - all 100,000 timings to a CSV file, synced (the export's whole path: the rows formatted
//    once, searched for fields the encoding cannot carry while they are encoded straight
//    into the file's pieces through AtomicFile, committed after):
//    UTF-8 at most 400 ms, UTF-16 at most 500 ms;
//  - the preview rebuilt after an option change, the total over the 100,000 rows included:
//    at most 15 ms (the option stored in the export preferences, its durable save held);
//  - the sheet opened and painted: at most 80 ms.
// Memory: the file is written in pieces; its peak for 100,000 rows at most 50 MB (the peak of
// the resident memory above what it was before the export).
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "app/interfaces/TimedEntriesSource.h"
#include "controls/popover/HVSheetWindow.h"
#include "exchange/csv/TimingsCsvExport.h"
#include "exchange/csv/TimingsCsvModelRows.h"
#include "exchange/sheets/HVExportTimedEntriesController.h"
#include "exchange/sheets/HVExportTimingsWindowController.h"
#include "model/records/HVCDExportPreferences.h"
#include "model/timings/HVCDTiming.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>
#include <QTimeZone>
#include <QWidget>

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

ModelBench::ModelBenchStore& store()
{
    return ModelBench::sharedStore();
}

// Every timing, newest first, as the timings table lists all time.
class AllTimings : public TimedEntriesSource
{
public:
    AllTimings()
    {
        QList<HVCDTiming*> timings;
        for (HVCDTask* leaf : store().leaves())
            timings += leaf->timings();
        std::sort(timings.begin(), timings.end(), [](HVCDTiming* a, HVCDTiming* b) {
            return a->startDate().value_or(Date()) > b->startDate().value_or(Date());
        });
        for (HVCDTiming* timing : timings)
            m_rows.append(timing);
    }
    QList<HVTimingSetOrTiming*> arrangedObjects() const override { return m_rows; }
    bool isCompact() const override { return false; }

private:
    QList<HVTimingSetOrTiming*> m_rows;
};

AllTimings& allTimings()
{
    static AllTimings rows;
    return rows;
}

// The export preferences as a user who exports notes, both dates, times and durations has
// them; `encoding` 0 is UTF-8, 1 UTF-16.
void setPreferences(int encoding, bool total)
{
    HVCDExportPreferences* p = HVCDExportPreferences::getPreferences_inContext(store().context());
    p->setTimingsExport(0);
    p->setCsvColumnTitles(true);
    p->setCsvSplitTask(true);
    p->setCsvStartDates(true);
    p->setCsvStartTimes(true);
    p->setCsvEndDates(true);
    p->setCsvEndTimes(true);
    p->setCsvDurations(true);
    p->setCsvNotes(true);
    p->setCsvTaskDescInNotes(false);
    p->setCsvTaskDescriptions(false);
    p->setCsvTotalTime(total);
    p->setCsvShowSeconds(false);
    p->setCsvDurationFormat(1);
    p->setCsvDateFormat(0);
    p->setCsvEncoding(qint16(encoding));
    p->setCsvDelimiter(0);
    p->setCsvRounding(0);
    store().delegate().saveContext(store().context());
}

QString exportPath()
{
    return store().folder() + QStringLiteral("/timings.csv");
}

// What the sheet's export does with the chosen file.
bool exportAll(int encoding)
{
    const TimingsCsvModelRows rows(allTimings().arrangedObjects(), store().clock().now());
    TimingsCsvOptions options =
        TimingsCsvOptions::fromPreferences(*HVCDExportPreferences::getPreferences_inContext(store().context()));
    options.encoding = qint16(encoding);
    const TimingsCsvLocale locale{QLocale(), QTimeZone::systemTimeZone()};
    AtomicFile file(exportPath());
    const TimingsCsvExport::Written written = TimingsCsvExport::encodeInto(file, rows, false, options, locale);
    if (written.error || written.lost.count > 0)
        return false;
    return !file.commit().has_value();
}

void CsvMemory(benchmark::State& state)
{
    setPreferences(0, false);
    allTimings();
    double added = 0, kept = 0;
    for (auto _ : state) {
        const double before = BenchSupport::residentMb("VmRSS:");
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        if (!exportAll(0))
            state.SkipWithError("the export failed");
        added = BenchSupport::residentMb("VmHWM:") - before;
        kept = BenchSupport::residentMb("VmRSS:") - before;
    }
    state.counters["peak_added_MB"] = added;
    state.counters["kept_MB"] = kept;
    state.counters["file_MB"] = double(QFileInfo(exportPath()).size()) / (1024 * 1024);
}
BENCHMARK(CsvMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void AllTimingsToCsv(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    setPreferences(encoding, false);
    allTimings();
    for (auto _ : state)
        if (!exportAll(encoding))
            state.SkipWithError("the export failed");
    state.SetLabel(encoding == 0 ? "UTF-8" : "UTF-16");
    state.counters["rows"] = double(allTimings().arrangedObjects().size());
    state.counters["file_MB"] = double(QFileInfo(exportPath()).size()) / (1024 * 1024);
}
BENCHMARK(AllTimingsToCsv)->Arg(0)->Arg(1)->Iterations(1)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// The sheet as the timings display's export button opens it.
struct Sheet
{
    QWidget window;
    std::unique_ptr<HVExportTimedEntriesController> controller;

    Sheet()
    {
        window.resize(1000, 700);
        window.show();
        controller = std::make_unique<HVExportTimedEntriesController>(store().context(), [] { return false; },
                                                                      allTimings(), &window);
    }
    HVExportTimingsWindowController* open()
    {
        controller->exportAction();
        return controller->exportTimingsWindowController();
    }
};

void SheetOpenedAndPainted(benchmark::State& state)
{
    setPreferences(0, true);
    allTimings();
    for (auto _ : state) {
        state.PauseTiming();
        Sheet sheet;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        HVExportTimingsWindowController* controller = sheet.open();
        HVSheetWindow* window = controller ? controller->window() : nullptr;
        if (!window) {
            state.SkipWithError("no sheet");
            break;
        }
        BenchSupport::PaintWatcher watcher;
        window->installEventFilter(&watcher);
        while (watcher.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        window->removeEventFilter(&watcher);
        controller->cancelSheet();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("total line on");
}
BENCHMARK(SheetOpenedAndPainted)->Iterations(1)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void PreviewAfterAnOptionChange(benchmark::State& state)
{
    setPreferences(0, true);
    Sheet sheet;
    HVExportTimingsWindowController* controller = sheet.open();
    QCheckBox* seconds = controller ? controller->checkBox(QStringLiteral("csvShowSeconds")) : nullptr;
    if (!seconds) {
        state.SkipWithError("no seconds option");
        return;
    }
    QCoreApplication::processEvents();
    store().delegate().holdSaves = true;
    for (auto _ : state) {
        seconds->setChecked(!seconds->isChecked());
        controller->csvPropertiesChanged(seconds);
    }
    store().delegate().holdSaves = false;
    state.counters["preview_chars"] = double(controller->preview()->toPlainText().size());
    controller->cancelSheet();
    QCoreApplication::processEvents();
}
BENCHMARK(PreviewAfterAnOptionChange)->Apply(ModelBench::tenRepetitionsInMilliseconds);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { store(); });
}
