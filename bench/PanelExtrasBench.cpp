// The menu-bar panel's extras on the model's benchmark store (1,000 tasks, 100,000
// timings), offscreen, with two timers running.
//
// Figures to meet (median, pinned to two cores):
//  - a live update of both total-time fields on "HVTimeUpdate": at most 0.5 ms, with no
//    fetch of timing sets (counted: "fetches" must stay 0);
//  - a full reload of a "total" field: at most 40 ms; of a "today" field: at most 5 ms;
//  - one tick of the seconds counter (count, picture, painting): at most 0.2 ms;
//  - sizing and placing the additional-timers panel for 10 running timings: at most 1 ms.
#include "BenchSupport.h"
#include "WidgetBenchMain.h"
#include "ModelBenchStore.h"

#include "menubar/extras/AdditionalTimersLayout.h"
#include "menubar/statusitem/drawing/HVStatusItemSecondsView.h"
#include "menubar/statusitem/drawing/StatusItemDrawing.h"
#include "menubar/panel/totals/StoreTotalTimeSums.h"
#include "menubar/panel/totals/TotalTimeFields.h"
#include "menubar/panel/totals/TotalTimePeriods.h"
#include "model/timings/HVCDTiming.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "timer/TimerNames.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

ModelBench::ModelBenchStore& store()
{
    return ModelBench::sharedStore();
}

// Starts `count` timers on leaves spread over the tree (once), an hour apart.
QList<HVCDTiming*> runningTimers(int count)
{
    static QList<HVCDTiming*> timers;
    HVManagedObjectContext* context = store().context();
    while (timers.size() < count) {
        HVCDTask* leaf = store().leaves()[(timers.size() * 97) % store().leaves().size()];
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(leaf, 0, context);
        timing->setStartDate(ModelBench::ModelBenchStore::now().addingTimeInterval(-3600.0 * (timers.size() + 1)));
        timers.append(timing);
    }
    store().delegate().saveContext(context);
    return timers.mid(0, count);
}

// The store's sums, counting the fetches of finished time.
class CountingSums : public StoreTotalTimeSums
{
public:
    CountingSums() : StoreTotalTimeSums([] { return store().context(); }, [] { return 0; }) {}
    double storedSeconds(qint64 period, bool excludeArchived) override
    {
        ++fetches;
        return StoreTotalTimeSums::storedSeconds(period, excludeArchived);
    }
    int fetches = 0;
};

struct Fields
{
    CountingSums sums;
    std::unique_ptr<TotalTimeFields> fields;

    // Field one on the total, field two on today.
    Fields()
    {
        UserDefaults& d = UserDefaults::standard();
        d.setInteger(TotalTimePeriods::kTotal, TotalTimePeriods::kIntervalKey);
        d.setInteger(TotalTimePeriods::kToday, TotalTimePeriods::kIntervalTwoKey);
        d.setBool(true, TotalTimePeriods::kShowSecondFieldKey);
        fields = std::make_unique<TotalTimeFields>(sums);
        fields->load();
        store().clock().advance(TotalTimeFields::kLoadDelay);
    }
};

void BM_LiveUpdateOfBothFields(benchmark::State& state)
{
    runningTimers(2);
    Fields f;
    const int before = f.sums.fetches;
    for (auto _ : state) {
        NotificationCenter::defaultCenter().post(TimerNames::kTimeUpdateNotification);
        benchmark::DoNotOptimize(f.fields->field(TotalTimeFields::Two).text);
    }
    state.counters["fetches"] = double(f.sums.fetches - before);
}
BENCHMARK(BM_LiveUpdateOfBothFields)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_FullReload(benchmark::State& state)
{
    runningTimers(2);
    Fields f;
    const auto which = state.range(0) == 0 ? TotalTimeFields::One : TotalTimeFields::Two;
    const int before = f.sums.fetches;
    for (auto _ : state) {
        f.fields->reload(which, false);
        benchmark::DoNotOptimize(f.fields->field(which).text);
    }
    state.SetLabel(which == TotalTimeFields::One ? "total" : "today");
    // One fetch of finished time per reload, and the hours it found (so an empty day
    // cannot pass for a fast one).
    state.counters["fetches"] = benchmark::Counter(double(f.sums.fetches - before), benchmark::Counter::kAvgIterations);
    state.counters["stored_h"] = f.fields->field(which).cachedSeconds / 3600.0;
}
BENCHMARK(BM_FullReload)->Arg(0)->Arg(1)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

class BenchCounterHost : public SecondsCounterHost
{
public:
    double currentlyDisplayedSeconds() const override { return 12; }
    quint64 numberOfRunningTimings() const override { return 1; }
    TextAttributes monospaceText() const override
    {
        TextAttributes a;
        QFont font;
        font.setPointSizeF(13);
        font.setFamilies({QStringLiteral("monospace")});
        a.charFormat.setFont(font);
        a.charFormat.setForeground(QColor(Qt::white));
        return a;
    }
    bool isHighlighted() const override { return false; }
    bool isDarkMode() const override { return false; }
    bool isSimpleStatusItem() const override { return false; }
    bool showTaskName() const override { return true; }
    HVStatusIconDuration statusIconDuration() const override { return HVStatusIconDuration::RunningTiming; }
};

void BM_SecondsCounterTick(benchmark::State& state)
{
    UserDefaults::standard().setInteger(600, HVDefaultsKey::StatusIconShowSecondsDuration);
    BenchCounterHost host;
    QImage image(82, 24, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    std::unique_ptr<HVStatusItemSecondsView> counter;
    // The counter asks for a repaint while it is being made, before `counter` holds it.
    auto repaint = [&] {
        if (!counter)
            return;
        QPainter painter(&image);
        counter->picture(QSizeF(41, 12)).paint(painter);
    };
    counter = std::make_unique<HVStatusItemSecondsView>(host, repaint);
    counter->currentlyDisplayedSecondsChanged();
    int ticks = 0;
    for (auto _ : state) {
        counter->count();
        if (++ticks == 500) {
            state.PauseTiming();
            counter->currentlyDisplayedSecondsChanged();
            ticks = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SecondsCounterTick)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_SizeAndPlaceTenTimers(benchmark::State& state)
{
    const QList<HVCDTiming*> timers = runningTimers(10);
    const HVStatusIconDuration code = HVStatusIconDuration(state.range(0));
    TextAttributes name;
    TextAttributes time;
    QFont font;
    font.setPointSizeF(13);
    name.charFormat.setFont(font);
    time.charFormat.setFont(font);
    AdditionalTimersLayout::PlacementInput input;
    input.itemFrame = QRectF(1700, 0, 120, 22);
    input.screenUnderMouse = QRectF(0, 0, 1920, 1080);
    input.panelScreen = QRectF(0, 0, 1920, 1080);
    QRectF frame;
    for (auto _ : state) {
        QList<AdditionalTimersLayout::Entry> entries;
        for (HVCDTiming* timing : timers) {
            HVCDTask* task = timing->task();
            entries.append({timing->uuid(), task ? task->taskName() : QString(),
                            AdditionalTimersLayout::secondsFor(*timing, code)});
        }
        const auto sizes = AdditionalTimersLayout::calculateSizes(entries, code, true, name, time);
        frame = AdditionalTimersLayout::placement(input, sizes.contentWidth, sizes.contentWidth + 18,
                                                  AdditionalTimersLayout::panelHeight(int(timers.size())));
        benchmark::DoNotOptimize(frame);
    }
    state.SetLabel(code == HVStatusIconDuration::RunningTiming ? "elapsed times" : "task times today");
    state.counters["height"] = frame.height();
}
BENCHMARK(BM_SizeAndPlaceTenTimers)->Arg(1)->Arg(2)->Apply([](auto* b) {
    BenchSupport::repeated(b->UseRealTime(), 9);
});

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { store(); });
}
