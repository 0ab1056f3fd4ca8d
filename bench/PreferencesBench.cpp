// The preferences window on the benchmark store's application delegate (1,000 tasks,
// 100,000 timings), offscreen, with the backup pane the program gives it.
//
// Figures to meet (median, pinned to two cores): opening to the first painted pane (the
// controller and its seven panes built, every setting read into its control, the window
// shown and painted once) at most 120 ms; a pane switch without animation (the pane put in
// place, the window resized and painted) at most 10 ms; a setting changed in its control
// to its notifications delivered at most 2 ms. Memory: the window with its seven panes adds
// at most 15 MB of resident memory (counter "addedMB", measured over the process's first
// opening).
#include "AppBenchShell.h"
#include "BenchSupport.h"
#include "WidgetBenchMain.h"

#include "app/interfaces/PreferencesNames.h"
#include "exchange/backup/BackupController.h"
#include "exchange/backup/BackupPane.h"
#include "platform/NotificationCenter.h"
#include "preferences/AppPreferencesHost.h"
#include "preferences/HVPreferenceController.h"
#include "preferences/MenuBarPane.h"
#include "preferences/settings/StartAtLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Shell : ModelBench::BenchApp
{
    BackupController backups{[this] { return delegate->persistentStoreCoordinatorForBackground(); }};
    QTemporaryDir autostart;
    PreferencePanes panes;

    Shell()
    {
        panes.backupPane = [this](QWidget* window) { return BackupPane::make(backups, window); };
    }

    std::unique_ptr<HVPreferenceController> make()
    {
        return std::make_unique<HVPreferenceController>(
            std::make_unique<AppPreferencesHost>(*delegate), panes,
            StartAtLogin(autostart.path(), QStringLiteral("/nowhere")), [] { return false; }, [] {});
    }
};

Shell& shell()
{
    static Shell s;
    return s;
}

void showAndPaint(HVPreferenceController& controller)
{
    BenchSupport::PaintWatcher watcher;
    controller.window()->installEventFilter(&watcher);
    controller.showWindow();
    while (watcher.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    controller.window()->removeEventFilter(&watcher);
}

void BM_OpenToFirstPaintedPane(benchmark::State& state)
{
    Shell& s = shell();
    // The first window of the process: the memory it adds (with what Qt loads once for the
    // first widgets, styles, fonts and icons: an upper bound).
    static double added = -1;
    if (added < 0) {
        const double before = BenchSupport::residentMb();
        auto first = s.make();
        showAndPaint(*first);
        added = BenchSupport::residentMb() - before;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        auto controller = s.make();
        showAndPaint(*controller);
        state.PauseTiming();
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["addedMB"] = added;
}
BENCHMARK(BM_OpenToFirstPaintedPane)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

void BM_PaneSwitch(benchmark::State& state)
{
    auto controller = shell().make();
    showAndPaint(*controller);
    const PreferencePane panes[] = {PreferencePane::General, PreferencePane::MenuBar, PreferencePane::Backup,
                                    PreferencePane::Hotkeys};
    int i = 0;
    for (auto _ : state) {
        controller->showPane(panes[i++ % 4], false);
        controller->window()->repaint();
    }
}
BENCHMARK(BM_PaneSwitch)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9); });

// A check box of the Menu Bar pane clicked: stored, announced, observers run.
void BM_SettingToNotifications(benchmark::State& state)
{
    auto controller = shell().make();
    showAndPaint(*controller);
    QCheckBox* box = controller->menuBarPane()->findChild<QCheckBox*>();
    if (!box) {
        state.SkipWithError("no check box on the Menu Bar pane");
        return;
    }
    QObject observer;
    int delivered = 0;
    for (const QString& name : {PreferencesNames::kReloadMenuBarPanelTable, PreferencesNames::kMenuBarNeedsToReloadTotalTime,
                                PreferencesNames::kShowTaskDescriptionUnderTaskNameChanged})
        NotificationCenter::defaultCenter().addObserver(&observer, name, nullptr, [&delivered](const auto&) { ++delivered; });
    for (auto _ : state)
        box->click();
    NotificationCenter::defaultCenter().removeObserver(&observer);
    state.counters["notifications"] = double(delivered) / double(state.iterations());
}
BENCHMARK(BM_SettingToNotifications)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 9, benchmark::kMicrosecond); });

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] { shell(); });
}
