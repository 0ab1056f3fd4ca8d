// The info popovers, the notes views and the add-note panel on the model's benchmark store
// (1,000 tasks, 100,000 timings over ten years), offscreen.
//
// Figures to meet (median, pinned to two cores):
//  - a top-level task's info popover (99 descendants, about 10,000 timings) from the request
//    (task set, shown beside a row) to its first painted frame: at most 30 ms; each
//    repetition shows a top-level task the popover has not shown before;
//  - a timing's info popover to its first painted frame: at most 15 ms;
//  - the per-second refresh of a running timing's duration, the label repainted: 0.2 ms;
//  - a 50-entry combined note of a timing set styled (time tags) and sized: 3 ms;
//  - a keystroke in a 2,000-character note, handled, sized and the view repainted: 1 ms;
//  - the add-note panel with 10 running and 10 recently ended timings, from the request to
//    its first painted frame: 25 ms; its two queries (running, ended within the hour) 2 ms,
//    reading no more than those timings (counted on a fresh context: "objects_read").
// Memory: an open task info popover adds at most 5 MB (the resident memory the first
// popover of the process adds, with Qt's one-time loads, and a second one).
#include "BenchSupport.h"
#include "ModelBenchStore.h"
#include "WidgetBenchMain.h"

#include "app/interfaces/AddNotePanelWindow.h"
#include "model/timings/HVCDTiming.h"
#include "popovers/addnote/HVAddNoteController.h"
#include "popovers/info/HVNotesPopover.h"
#include "popovers/info/HVPopoverView.h"
#include "popovers/info/HVTaskGetInfoPopoverViewContoller.h"
#include "popovers/info/HVTimingGetInfoPopoverViewController.h"
#include "popovers/notes/HVPopoverNotesTextView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

ModelBench::ModelBenchStore& store()
{
    return ModelBench::sharedStore();
}

QList<HVCDTask*> topLevelTasks()
{
    QList<HVCDTask*> tops;
    for (HVCDTask* task : store().tasks())
        if (!task->parentTask())
            tops.append(task);
    return tops;
}

// The window the popovers point at, as a table would be.
QWidget& anchor()
{
    static QWidget* widget = [] {
        auto* w = new QWidget;
        w->resize(400, 600);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }();
    return *widget;
}

// Turns the event loop until `watched` was painted.
void untilPainted(QWidget* watched, BenchSupport::PaintWatcher& watcher)
{
    watcher.paints = 0;
    while (watcher.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    (void)watched;
}

void closeAndSettle(HVNotesPopover& popover)
{
    popover.close();
    QCoreApplication::processEvents();
}

// ---- Memory (first, before other runs leave freed memory to reuse) ----------------------------

void TaskInfoPopoverMemory(benchmark::State& state)
{
    const QList<HVCDTask*> tops = topLevelTasks();
    std::vector<std::unique_ptr<HVTaskGetInfoPopoverViewContoller>> kept;
    double first = 0, second = 0;
    for (auto _ : state) {
        for (int n = 0; n < 2; ++n) {
            const double before = BenchSupport::residentMb("VmRSS:");
            auto controller = std::make_unique<HVTaskGetInfoPopoverViewContoller>();
            BenchSupport::PaintWatcher watcher;
            controller->popover().view()->installEventFilter(&watcher);
            controller->setTask(tops[n]);
            controller->showRelativeToRect(QRect(0, 40 * n, 400, 20), &anchor());
            untilPainted(controller->popover().view(), watcher);
            (n == 0 ? first : second) = BenchSupport::residentMb("VmRSS:") - before;
            kept.push_back(std::move(controller));
        }
    }
    for (auto& controller : kept)
        closeAndSettle(controller->popover());
    state.counters["first_popover_added_MB"] = first;
    state.counters["second_popover_added_MB"] = second;
}
BENCHMARK(TaskInfoPopoverMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a task info popover adds once the process has shown a popover before: a timing's
// info popover is shown and closed first (Qt's one-time loads: fonts, the style, the
// popover window's kind of backing store), then a task info popover is measured. Run it
// alone in its process (--benchmark_filter=TaskInfoPopoverMemoryAfterAnotherPopover):
// after the other runs, freed memory is reused and the figure reads low.
HVCDTiming* runningTiming();

void TaskInfoPopoverMemoryAfterAnotherPopover(benchmark::State& state)
{
    const QList<HVCDTask*> tops = topLevelTasks();
    std::unique_ptr<HVTaskGetInfoPopoverViewContoller> kept;
    double added = 0;
    for (auto _ : state) {
        {
            HVTimingGetInfoPopoverViewController timingInfo;
            BenchSupport::PaintWatcher watcher;
            timingInfo.popover().view()->installEventFilter(&watcher);
            timingInfo.showForTiming(runningTiming(), &anchor(), QRect(0, 100, 400, 20));
            untilPainted(timingInfo.popover().view(), watcher);
            timingInfo.popover().view()->removeEventFilter(&watcher);
            closeAndSettle(timingInfo.popover());
        }
        const double before = BenchSupport::residentMb("VmRSS:");
        kept = std::make_unique<HVTaskGetInfoPopoverViewContoller>();
        BenchSupport::PaintWatcher watcher;
        kept->popover().view()->installEventFilter(&watcher);
        kept->setTask(tops[0]);
        kept->showRelativeToRect(QRect(0, 40, 400, 20), &anchor());
        untilPainted(kept->popover().view(), watcher);
        added = BenchSupport::residentMb("VmRSS:") - before;
        kept->popover().view()->removeEventFilter(&watcher);
    }
    closeAndSettle(kept->popover());
    state.counters["task_popover_added_MB"] = added;
}
BENCHMARK(TaskInfoPopoverMemoryAfterAnotherPopover)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Task info popover -----------------------------------------------------------------------

void TaskInfoPopoverToFirstFrame(benchmark::State& state)
{
    static HVTaskGetInfoPopoverViewContoller controller;
    static const QList<HVCDTask*> tops = topLevelTasks();
    // The memory's run showed the first two.
    static qsizetype next = 2;
    BenchSupport::PaintWatcher watcher;
    controller.popover().view()->installEventFilter(&watcher);
    for (auto _ : state) {
        HVCDTask* task = tops[next++ % tops.size()];
        controller.setTask(task);
        controller.showRelativeToRect(QRect(0, 100, 400, 20), &anchor());
        untilPainted(controller.popover().view(), watcher);
        state.PauseTiming();
        closeAndSettle(controller.popover());
        state.ResumeTiming();
    }
    controller.popover().view()->removeEventFilter(&watcher);
    state.counters["descendants"] = double(tops.first()->numberOfDescendants());
    state.SetLabel(controller.fields().totalDuration->text().isEmpty() ? controller.fields().duration->text().toStdString()
                                                                        : controller.fields().totalDuration->text().toStdString());
}
// Eight repetitions of one show each: the top-level tasks the memory's run did not show, each
// shown for the first time.
BENCHMARK(TaskInfoPopoverToFirstFrame)->Iterations(1)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 8); });
// The same tasks shown again (their totals known to the model by now).
BENCHMARK(TaskInfoPopoverToFirstFrame)->Name("TaskInfoPopoverShownAgain")->Iterations(5)->Apply(ModelBench::tenRepetitionsInMilliseconds);

// ---- Timing info popover ---------------------------------------------------------------------

HVCDTiming* runningTiming()
{
    static HVCDTiming* timing = [] {
        HVCDTiming* t = HVCDTiming::createRunningTimingNowForTask(store().leaves()[17], 0, store().context());
        t->setStartDate(ModelBench::ModelBenchStore::now().addingTimeInterval(-1800));
        t->setNote(QStringLiteral("A running timing's note"));
        store().delegate().saveContext(store().context());
        return t;
    }();
    return timing;
}

void TimingInfoPopoverToFirstFrame(benchmark::State& state)
{
    static HVTimingGetInfoPopoverViewController controller;
    // Finished timings of different leaves, then the running one.
    const QList<HVCDTask*>& leaves = store().leaves();
    static qsizetype next = 0;
    BenchSupport::PaintWatcher watcher;
    controller.popover().view()->installEventFilter(&watcher);
    for (auto _ : state) {
        state.PauseTiming();
        HVCDTask* leaf = leaves[(next++ * 37) % leaves.size()];
        const QList<HVCDTiming*> timings = leaf->timings();
        HVCDTiming* timing = state.range(0) == 1 || timings.isEmpty() ? runningTiming() : timings.first();
        state.ResumeTiming();
        controller.showForTiming(timing, &anchor(), QRect(0, 100, 400, 20));
        untilPainted(controller.popover().view(), watcher);
        state.PauseTiming();
        closeAndSettle(controller.popover());
        state.ResumeTiming();
    }
    controller.popover().view()->removeEventFilter(&watcher);
    state.SetLabel(state.range(0) == 1 ? "running timing" : "finished timings");
}
BENCHMARK(TimingInfoPopoverToFirstFrame)->Arg(0)->Arg(1)->Iterations(5)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void TimingInfoPerSecondRefresh(benchmark::State& state)
{
    HVTimingGetInfoPopoverViewController controller;
    controller.showForTiming(runningTiming(), &anchor(), QRect(0, 100, 400, 20));
    QCoreApplication::processEvents();
    QLabel* duration = controller.fields().duration;
    for (auto _ : state) {
        store().clock().advance(1);
        controller.updateDuration();
        duration->repaint();
    }
    state.SetLabel(duration->text().toStdString());
    closeAndSettle(controller.popover());
}
BENCHMARK(TimingInfoPerSecondRefresh)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 10, benchmark::kMicrosecond); });

// ---- Notes views -----------------------------------------------------------------------------

QString combinedNote(int entries)
{
    QStringList parts;
    for (int n = 0; n < entries; ++n)
        parts << QStringLiteral(" <tttt>%1:%2</tttt>   Entry %3: reviewed the changes and wrote the summary for the team")
                     .arg(n % 9)
                     .arg(n * 7 % 60, 2, 10, QLatin1Char('0'))
                     .arg(n + 1);
    return parts.join(QStringLiteral("\n\n"));
}

void CombinedNoteStyledAndSized(benchmark::State& state)
{
    QWidget window;
    window.resize(HVNotesPopover::kContentWidth, 600);
    auto* view = new HVPopoverNotesTextView(HVPopoverNotesTextView::Kind::Timing, &window);
    view->setGeometry(16, 0, int(HVPopoverNotesTextView::kTextWidth) + 27, 400);
    view->setReadOnly(true);
    window.show();
    QCoreApplication::processEvents();
    const QString note = combinedNote(50);
    double height = 0;
    for (auto _ : state) {
        view->setString(QString(), false);
        view->setString(note, true);
        height = view->computeMinimumSize();
    }
    state.counters["height"] = height;
    state.counters["tags"] = view->hasTimeTags() ? 1 : 0;
}
BENCHMARK(CombinedNoteStyledAndSized)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 10); });

void KeystrokeInLongNote(benchmark::State& state)
{
    QWidget window;
    window.resize(HVNotesPopover::kContentWidth, 700);
    auto* view = new HVPopoverNotesTextView(HVPopoverNotesTextView::Kind::Timing, &window);
    view->setGeometry(16, 0, int(HVPopoverNotesTextView::kTextWidth) + 27, 600);
    QString text;
    while (text.size() < 2000)
        text += QStringLiteral("Worked through the review comments and the open questions. ");
    text.truncate(2000);
    view->setString(text, false);
    window.show();
    QApplication::setActiveWindow(&window);
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    bool type = true;
    for (auto _ : state) {
        // Typing and erasing in turn keeps the note at its length.
        QTest::keyClick(view, type ? Qt::Key_A : Qt::Key_Backspace);
        view->viewport()->repaint();
        type = !type;
    }
    state.counters["chars"] = double(view->string().size());
    view->endEditing();
}
BENCHMARK(KeystrokeInLongNote)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 10, benchmark::kMicrosecond); });

// ---- Add-note panel --------------------------------------------------------------------------

// A plain window for the panel (the program's is the menu-bar panel's window class, which only
// adds its placement under the status item); its fades end at once.
class BenchNoteWindow : public AddNotePanelWindow
{
public:
    BenchNoteWindow(QWidget* content, QSize size, Delegate* delegate) : m_delegate(delegate)
    {
        m_widget.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        content->setParent(&m_widget);
        content->resize(size);
        m_widget.resize(size);
    }
    QWidget* widget() override { return &m_widget; }
    bool isVisible() const override { return m_widget.isVisible(); }
    bool attachedToMenuBar() const override { return m_attached; }
    void setAttachedToMenuBar(bool attached) override
    {
        if (attached == m_attached)
            return;
        m_attached = attached;
        attached ? m_delegate->windowDidAttachToMenuBar() : m_delegate->windowDidDetachFromMenuBar();
    }
    void setAlpha(double alpha) override { m_widget.setWindowOpacity(alpha); }
    void fadeTo(double alpha, double, std::function<void()> done) override
    {
        m_widget.setWindowOpacity(alpha);
        if (done)
            done();
    }
    void makeKeyAndOrderFront() override
    {
        m_widget.show();
        m_widget.raise();
    }
    void orderOut() override { m_widget.hide(); }
    int level() const override { return 0; }
    void setLevel(int) override {}

private:
    Delegate* m_delegate;
    QWidget m_widget;
    bool m_attached = true;
};

// Ten running timings (started an hour or more ago) and ten ended within the last hour, on
// leaves spread over the tree, some sharing a task (their titles carry suffixes).
void tenRunningAndTenRecent()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    HVManagedObjectContext* context = store().context();
    const Date now = ModelBench::ModelBenchStore::now();
    store().clock().setNow(now);
    const QList<HVCDTask*>& leaves = store().leaves();
    for (int n = 0; n < 10; ++n) {
        HVCDTiming* timing = HVCDTiming::createRunningTimingNowForTask(leaves[(n * 97) % 60], 0, context);
        timing->setStartDate(now.addingTimeInterval(-3600.0 * (n + 1)));
    }
    for (int n = 0; n < 10; ++n) {
        const Date end = now.addingTimeInterval(-60.0 * (5 * n + 1));
        HVCDTiming::createCoreDataTimingWithStartDate(end.addingTimeInterval(-900), end, leaves[(n * 89) % 50],
                                                      QStringLiteral("recent %1").arg(n), 0, QString(), context);
    }
    store().delegate().saveContext(context);
}

void AddNotePanelToFirstFrame(benchmark::State& state)
{
    tenRunningAndTenRecent();
    HVAddNoteController::Hooks hooks;
    hooks.context = [] { return store().context(); };
    hooks.showSetting = [] { return 0; };
    BenchNoteWindow* window = nullptr;
    HVAddNoteController controller(hooks, [&window](QWidget* content, QSize size, AddNotePanelWindow::Delegate* d) {
        auto made = std::make_unique<BenchNoteWindow>(content, size, d);
        window = made.get();
        return made;
    });
    BenchSupport::PaintWatcher watcher;
    window->widget()->installEventFilter(&watcher);
    for (auto _ : state) {
        controller.openAddTimingNotePanelWithType(HVAddNoteType::ExplicitRequest, nullptr, false);
        untilPainted(window->widget(), watcher);
        state.PauseTiming();
        controller.closeIfAttachedAndVisible();
        QCoreApplication::processEvents();
        store().clock().advance(0.001);
        state.ResumeTiming();
    }
    state.counters["items"] = double(controller.taskPopUpButton()->count());
    state.counters["timings"] = double(controller.numberOfTimings());
    window->widget()->removeEventFilter(&watcher);
}
BENCHMARK(AddNotePanelToFirstFrame)->Iterations(5)->Apply(ModelBench::tenRepetitionsInMilliseconds);

void AddNotePanelQueries(benchmark::State& state)
{
    tenRunningAndTenRecent();
    HVManagedObjectContext* context = store().context();
    qsizetype found = 0;
    for (auto _ : state) {
        const auto running = HVCDTiming::getRunningTimingsSortedByLastModified_inContext(context);
        const auto recent = HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(context);
        found = (running ? running->size() : 0) + (recent ? recent->size() : 0);
    }
    // What the two queries read: the objects a fresh context holds after them.
    std::unique_ptr<HVManagedObjectContext> fresh = store().freshContext();
    const qsizetype before = fresh->registeredObjectCount();
    HVCDTiming::getRunningTimingsSortedByLastModified_inContext(fresh.get());
    HVCDTiming::getRecentlyEndedTimingsSortedByLastEndTime_inContext(fresh.get());
    state.counters["timings"] = double(found);
    state.counters["objects_read"] = double(fresh->registeredObjectCount() - before);
}
BENCHMARK(AddNotePanelQueries)->Apply([](auto* b) { BenchSupport::repeated(b->UseRealTime(), 10); });

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWidgetBenchmarks(argc, argv, [] {
        store();
        anchor();
    });
}
