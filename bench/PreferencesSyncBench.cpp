// Recording a hot key, the sync pane and the sync indicator, offscreen; the X probe asks the
// X server $DISPLAY names (run under Xvfb).
//
// Figures to meet (median, pinned to two cores): validating a candidate (the other four
// recorders, the X probe of the root window, a main menu of 150 items) at most 3 ms; a sync
// state change to the repainted Cloud Sync pane at most 1 ms; one indicator frame (the turn
// advanced, the view repainted) at most 0.3 ms, with one path built per size and no
// allocation per frame by the indicator (counters "pathsBuilt", "allocsPerFrame": every
// allocation of the process during a frame, Qt's painting included).
#include "BenchSupport.h"
#include "WidgetBenchMain.h"

#include "app/hotkeys/XcbHotKeyCenter.h"
#include "app/interfaces/SyncStatusSource.h"
#include "app/menu/MainMenuModel.h"
#include "controls/views/HVSyncIndicatorView.h"
#include "preferences/HotKeyRecording.h"
#include "preferences/SyncPane.h"

#include <QApplication>
#include <QVariantAnimation>

#include "CountedAllocations.h"

#include <benchmark/benchmark.h>

namespace {

// A main menu of at least `items` items: the program's menus, then items with key
// equivalents no candidate here uses.
QList<MainMenuEntry> menusOf(int items)
{
    QList<MainMenuEntry> menus = MainMenuModel::menus();
    int count = 0;
    for (const MainMenuEntry& menu : menus)
        count += int(menu.items.size());
    MainMenuEntry extra;
    extra.title = QStringLiteral("More");
    for (int i = 0; count < items; ++i, ++count) {
        MainMenuItemEntry item;
        item.name = QStringLiteral("extra%1").arg(i);
        item.title = QStringLiteral("Extra %1").arg(i);
        item.shortcuts = {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(Qt::Key_F1 + i % 20)))};
        extra.items << item;
    }
    menus << extra;
    return menus;
}

void BM_ValidateCandidate(benchmark::State& state)
{
    // One connection for every repetition, as the program holds one.
    static XcbHotKeyCenter center;
    if (!center.isConnected()) {
        static const std::string why = center.error().toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    const QKeyCombination others[] = {
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T),
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N),
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B),
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_P),
    };
    ShortcutValidator validator;
    validator.takenByOwner = [&others](QKeyCombination candidate) -> std::optional<QString> {
        for (QKeyCombination other : others)
            if (HotKeyRecording::sameCombination(candidate, other))
                return QString();
        return std::nullopt;
    };
    validator.systemUse = [](QKeyCombination candidate) {
        switch (center.probe(QKeySequence(candidate))) {
        case XcbHotKeyCenter::Probe::HeldElsewhere: return SystemShortcutUse::HeldElsewhere;
        case XcbHotKeyCenter::Probe::NotOnKeyboard: return SystemShortcutUse::NotOnKeyboard;
        default: return SystemShortcutUse::Free;
        }
    };
    validator.menus = menusOf(150);
    int items = 0;
    for (const MainMenuEntry& menu : validator.menus)
        items += int(menu.items.size());
    // A free candidate: every step of the chain runs.
    const QKeyCombination candidate(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_J);
    for (auto _ : state) {
        auto answer = validator.whyTaken(candidate);
        benchmark::DoNotOptimize(answer);
        if (answer) {
            state.SkipWithError("the candidate was taken");
            return;
        }
    }
    state.counters["menuItems"] = items;
}
BENCHMARK(BM_ValidateCandidate)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

class ScriptedSyncSource final : public SyncStatusSource
{
public:
    int connectionState() const override { return state; }
    std::optional<QDateTime> lastSync() const override { return std::nullopt; }
    void set(int s)
    {
        state = s;
        emit connectionStateChanged();
    }
    int state = 0;
};

// Connected and network unavailable in turn: each change relabels and redraws the bar.
void BM_SyncStateToRepaintedPane(benchmark::State& state)
{
    ScriptedSyncSource source;
    SyncPane pane(source);
    pane.resize(500, 300);
    pane.show();
    QCoreApplication::processEvents();
    const int states[] = {101, 104};
    int i = 0;
    for (auto _ : state) {
        source.set(states[i++ % 2]);
        pane.repaint();
    }
}
BENCHMARK(BM_SyncStateToRepaintedPane)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

// The turn advanced by one 60 Hz step and the view repainted.
void BM_IndicatorFrame(benchmark::State& state)
{
    QWidget host;
    host.resize(40, 40);
    auto* view = new HVSyncIndicatorView(QStringLiteral("main"), &host);
    view->setGeometry(10, 10, 20, 20);
    host.show();
    view->setSyncStateTo(1, false);
    view->turnAnimation()->pause();
    QCoreApplication::processEvents();
    view->repaint();
    const int builds = view->pathBuilds();
    int time = 0;
    const long before = BenchSupport::allocationsSoFar();
    for (auto _ : state) {
        time = (time + 16) % HVSyncIndicatorView::kTurnMs;
        view->turnAnimation()->setCurrentTime(time);
        view->repaint();
    }
    state.counters["allocsPerFrame"] = double(BenchSupport::allocationsSoFar() - before) / double(state.iterations());
    state.counters["pathsBuilt"] = double(view->pathBuilds() - builds);

    // What the repaint itself costs in allocations (event, painter, backing store), apart
    // from any drawing: a widget of the same size and place that paints nothing.
    QWidget blank(&host);
    blank.setGeometry(view->geometry());
    blank.show();
    view->hide();
    QCoreApplication::processEvents();
    blank.repaint();
    constexpr int kBlankFrames = 200;
    const long blankBefore = BenchSupport::allocationsSoFar();
    for (int i = 0; i < kBlankFrames; ++i)
        blank.repaint();
    state.counters["repaintAllocs"] = double(BenchSupport::allocationsSoFar() - blankBefore) / kBlankFrames;
}
BENCHMARK(BM_IndicatorFrame)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv);
}
