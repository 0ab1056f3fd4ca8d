// Every save of the main context runs analysis -> save -> refresh pass. A table of change
// situations on a small tree checks what the analysis records and what the refresh pass
// then does, in order.
#include "AppTestSupport.h"

#include "model/records/HVUserDefaults2.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/MainWindowKeys.h"

#include <functional>

namespace {

// A (top) with child A1 (a leaf with one finished hour yesterday, T1), and B (a leaf).
struct Tree
{
    HVCDTask* a = nullptr;
    HVCDTask* a1 = nullptr;
    HVCDTask* b = nullptr;
    HVCDTiming* t1 = nullptr;
    // Set by the cases that start a timer, in prepare or in change, so that later steps can reach
    // the timing; null in the others.
    HVCDTiming* running = nullptr;
};

// One row of the table. The test runs prepare and saves, runs change and saves, hands the recorded
// state to analysed, and last runs the refresh pass and compares its effects with the lists. An
// empty list claims that nothing of that kind happened, so a short row still catches stray
// effects.
struct RefreshCase
{
    // Also becomes the suffix of the generated test name, so it has to be unique in the table and
    // alphanumeric.
    const char* name;
    // Optional preparation, saved before the change under test.
    std::function<void(Tree&, AppFixture&)> prepare;
    std::function<void(Tree&, AppFixture&)> change;
    // What the analysis recorded (checked before the refresh pass runs).
    std::function<void(const ChangeState&, const Tree&)> analysed;
    // Compared whole and in order, so an additional, missing or swapped notification fails the
    // case.
    QStringList notifications;
    QStringList timerCalls;
    // A non-empty list stands for exactly one reload call with these rows in this order, not for
    // one call per row.
    QList<int> panelRowsReloaded; // rows of the fake panel: 0 A, 1 A1, 2 B
    bool mainWindowOpen = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefreshCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefreshCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class SaveRefresh : public AppFixture, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(SaveRefresh, AnalysisThenRefreshPass)
{
    const RefreshCase& c = GetParam();
    openStore();
    installFakes();
    Tree t;
    t.a = makeTask("A");
    t.a1 = makeTask("A1", t.a);
    t.b = makeTask("B");
    t.t1 = makeTiming(t.a1, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), "first");
    save();
    if (c.mainWindowOpen) {
        // Both are set before prepare, so its save already sees an open window that considers all
        // three tasks.
        delegate->setMainWindowIsOpen(true);
        considered.tasks = {t.a, t.a1, t.b};
    }
    if (c.prepare) {
        c.prepare(t, *this);
        save();
    }
    panel.rows = {{0, t.a}, {1, t.a1}, {2, t.b}};
    // Building the tree and running prepare may have left entries in the fakes. They are cleared
    // here so that only the effects of change are compared.
    panel.reloadedRows.clear();
    timer.calls.clear();
    recorder.clear();

    // Keeps a save from starting the refresh pass by itself and using up the state before analysed
    // has looked at it. The pass is called by hand further down.
    delegate->disableAutomaticUIUpdate();
    c.change(t, *this);
    save();
    if (c.analysed)
        c.analysed(delegate->changeState(), t);

    delegate->updateUI_inContext(context());
    EXPECT_EQ(recorder.names, c.notifications);
    EXPECT_EQ(timer.calls, c.timerCalls);
    if (c.panelRowsReloaded.isEmpty())
        EXPECT_TRUE(panel.reloadedRows.isEmpty());
    else
        EXPECT_EQ(panel.reloadedRows, QList<QList<int>>{c.panelRowsReloaded});
    // The pass consumed the state (the add/delete flags may stay for the next pass).
    ChangeState rest = delegate->changeState();
    // The two flags are levelled on a copy, so the delegate keeps its own. Whatever else the
    // comparison covers has to be back at its default after the pass.
    rest.taskAdded = rest.taskDeleted = false;
    EXPECT_EQ(rest, ChangeState());
}

using N = QStringList;
namespace AN = AppNotifications;

// Rows are filled by position: name, prepare, change, analysed, notifications, timer calls, panel
// rows, window open. A nullptr function is skipped, since an empty std::function tests false.
const RefreshCase kCases[] = {
    {"TimerStarted", nullptr,
     [](Tree& t, AppFixture&) { t.running = HVCDTiming::createRunningTimingNowForTask(t.b, 0, hvContextOf(t.b)); },
     [](const ChangeState& s, const Tree& t) {
         EXPECT_TRUE(s.runningTimingsChanged);
         EXPECT_EQ(s.tasksWithChangedRunningTimings, QSet<HVCDTask*>{t.b});
         EXPECT_TRUE(s.tasksThatChangedTheirTotalTime.isEmpty()) << "started 0.5 s ago, not more than 8";
     },
     N{AN::HVRedrawDataDisplay}, {"start"}, {}},
    {"RunningTimingInsertedTenSecondsAgo", nullptr,
     [](Tree& t, AppFixture& f) {
         t.running = HVCDTiming::createRunningTimingNowForTask(t.b, 0, hvContextOf(t.b));
         // Ten seconds is past the limit of 8 that the case before stays under with 0.5. B's total
         // therefore counts as changed, which adds the total time notification and the reload of
         // row 2.
         t.running->setStartDate(f.clock().now().addingTimeInterval(-10));
     },
     [](const ChangeState& s, const Tree& t) {
         EXPECT_EQ(s.tasksThatChangedTheirTotalTime, QSet<HVCDTask*>{t.b});
     },
     N{AN::MenuBarNeedsToReloadTotalTime, AN::HVRedrawDataDisplay}, {"start"}, {2}},
    {"ShortFinishedTimingInserted", nullptr,
     [](Tree& t, AppFixture& f) {
         // This timing is two seconds long and has already ended. It is too short to count as a
         // changed total, and the timer gets no call for it, so all three lists are empty.
         const Date now = f.clock().now();
         HVCDTiming::createCoreDataTimingWithStartDate(now.addingTimeInterval(-2), now, t.b, QString(), 0, QString(),
                                                      hvContextOf(t.b));
     },
     [](const ChangeState& s, const Tree&) { EXPECT_TRUE(s.tasksThatChangedTheirTotalTime.isEmpty()); },
     N{}, {}, {}},
    {"TimerStoppedAfterAMinute",
     [](Tree& t, AppFixture& f) {
         t.running = HVCDTiming::createRunningTimingNowForTask(t.a1, 0, hvContextOf(t.a1));
         // The clock moves on before change stops the timer, so the timing is a minute long by
         // then, well over the 8 seconds.
         f.clock().advance(60);
     },
     [](Tree& t, AppFixture&) { t.running->stopThisTimingNow(); },
     [](const ChangeState& s, const Tree& t) {
         EXPECT_TRUE(s.runningTimingsChanged);
         EXPECT_EQ(s.tasksWithChangedRunningTimings, QSet<HVCDTask*>{t.a1});
         // Only A1 is recorded here, yet rows 0 and 1 are expected: the pass also reloads its
         // parent A.
         EXPECT_EQ(s.tasksThatChangedTheirTotalTime, QSet<HVCDTask*>{t.a1});
     },
     N{AN::MenuBarNeedsToReloadTotalTime, AN::HVRedrawDataDisplay}, {"stop"}, {0, 1}},
    {"RunningStartMovedByAMinute",
     [](Tree& t, AppFixture&) { t.running = HVCDTiming::createRunningTimingNowForTask(t.b, 0, hvContextOf(t.b)); },
     [](Tree& t, AppFixture&) { t.running->setStartDate(t.running->startDate()->addingTimeInterval(-60)); },
     [](const ChangeState& s, const Tree& t) {
         // The timer keeps running and only its start moves back, so this flag is set in place of
         // runningTimingsChanged. The timer still gets a start call, but no redraw of the data
         // display is posted.
         EXPECT_TRUE(s.durationOfRunningTimingChanged);
         EXPECT_FALSE(s.runningTimingsChanged);
         EXPECT_EQ(s.tasksWithChangedRunningTimings, QSet<HVCDTask*>{t.b});
         EXPECT_EQ(s.tasksThatChangedTheirTotalTime, QSet<HVCDTask*>{t.b});
     },
     N{AN::MenuBarNeedsToReloadTotalTime}, {"start"}, {2}},
    {"FinishedTimingMovedToAnotherTask", nullptr, [](Tree& t, AppFixture&) { t.t1->assignToTask(t.b); },
     [](const ChangeState& s, const Tree& t) {
         // A1 loses the hour and B gains it, so both have to be recorded. Together with A, the
         // parent of A1, that makes all three rows reload.
         EXPECT_TRUE(s.tasksThatChangedTheirTotalTime.contains(t.a1));
         EXPECT_TRUE(s.tasksThatChangedTheirTotalTime.contains(t.b));
         EXPECT_FALSE(s.runningTimingsChanged);
     },
     N{AN::MenuBarNeedsToReloadTotalTime}, {}, {0, 1, 2}},
    {"NoteIsTheOnlyChange", nullptr, [](Tree& t, AppFixture&) { t.t1->setNote("changed"); },
     [](const ChangeState& s, const Tree& t) {
         // The analysis records the task that owns T1 even though the pass posts nothing while the
         // main window is closed. The next case makes the same edit with the window open and
         // expects a notification.
         EXPECT_EQ(s.tasksWithTimingsThatChangedTheirNote, QSet<HVCDTask*>{t.a1});
         EXPECT_FALSE(s.runningTimingsChanged);
         EXPECT_TRUE(s.tasksThatChangedTheirTotalTime.isEmpty());
     },
     N{}, {}, {}},
    {"NoteChangedWhileTheTimingsTableShows", nullptr, [](Tree& t, AppFixture&) { t.t1->setNote("changed"); }, nullptr,
     N{AN::HVReloadTimingNotes}, {}, {}, true},
    {"TaskArchived", nullptr, [](Tree& t, AppFixture&) { t.b->setIsArchived(true); },
     [](const ChangeState& s, const Tree& t) {
         EXPECT_EQ(s.tasksThatChangedTheirArchivedStatus, QSet<HVCDTask*>{t.b});
         EXPECT_TRUE(s.updateConsideredTasks);
         EXPECT_TRUE(s.rearrangeTaskArrays);
     },
     N{AN::HVRearrangeTaskArrays}, {}, {}},
    {"ColourChangedWhileAChartShows",
     [](Tree&, AppFixture& f) { f.defaults().setInteger(2, MainWindowKeys::HVSelectedDataDisplay); },
     [](Tree& t, AppFixture&) { t.a1->setTaskColor(QByteArray::fromHex("00ff0000")); },
     [](const ChangeState& s, const Tree& t) {
         EXPECT_EQ(s.tasksThatChangedTheirTaskColor, QSet<HVCDTask*>{t.a1});
     },
     N{AN::HVRedrawDatePicker, AN::HVTaskColorChangedNotification}, {}, {}, true},
    {"RoundingAdded", nullptr, [](Tree& t, AppFixture&) { t.b->setRounding(215); },
     [](const ChangeState& s, const Tree&) {
         EXPECT_TRUE(s.roundingChanged);
         EXPECT_TRUE(s.roundingAdded);
         EXPECT_FALSE(s.roundingDeleted);
     },
     N{AN::HVRedrawDataDisplay, AN::HVRoundingModified}, {}, {}},
    {"RoundingChanged", [](Tree& t, AppFixture&) { t.b->setRounding(215); },
     [](Tree& t, AppFixture&) { t.b->setRounding(315); },
     [](const ChangeState& s, const Tree&) {
         // Going from one code to another sets only the general flag, neither added nor deleted.
         // The pass posts the same two notifications in all the rounding cases.
         EXPECT_TRUE(s.roundingChanged);
         EXPECT_FALSE(s.roundingAdded);
         EXPECT_FALSE(s.roundingDeleted);
     },
     N{AN::HVRedrawDataDisplay, AN::HVRoundingModified}, {}, {}},
    {"RoundingRemoved", [](Tree& t, AppFixture&) { t.b->setRounding(315); },
     [](Tree& t, AppFixture&) { t.b->setRounding(-1); },
     [](const ChangeState& s, const Tree&) {
         EXPECT_TRUE(s.roundingChanged);
         // Setting -1 takes the rounding away. This only counts as a deletion because prepare
         // saved a code first.
         EXPECT_TRUE(s.roundingDeleted);
     },
     N{AN::HVRedrawDataDisplay, AN::HVRoundingModified}, {}, {}},
    {"RoundingCodeOf100RoundsNothing", nullptr, [](Tree& t, AppFixture&) { t.b->setRounding(100); },
     [](const ChangeState& s, const Tree&) {
         EXPECT_TRUE(s.roundingChanged);
         EXPECT_FALSE(s.roundingAdded) << "a code of 100 rounds nothing, as the recount says";
     },
     N{AN::HVRedrawDataDisplay, AN::HVRoundingModified}, {}, {}},
    {"TimingSetEmptied", nullptr, [](Tree& t, AppFixture&) { hvContextOf(t.t1)->deleteObject(t.t1); },
     [](const ChangeState& s, const Tree& t) {
         // T1 is the only timing in its day set, so deleting it removes the set too, and A1 is
         // recorded for a changed set as well as for the deleted timing.
         EXPECT_TRUE(s.timingDeleted);
         EXPECT_TRUE(s.tasksWithAddedOrDeletedTimingSets.contains(t.a1));
         EXPECT_TRUE(t.a1->timingSets().isEmpty()) << "the emptied day set was deleted before the save";
     },
     N{AN::MenuBarNeedsToReloadTotalTime, AN::HVTimingDeleted}, {}, {0, 1}},
    {"TaskDeletedWhileTheMainWindowIsClosed", nullptr,
     [](Tree& t, AppFixture&) { hvContextOf(t.b)->deleteObject(t.b); },
     [](const ChangeState& s, const Tree&) {
         EXPECT_TRUE(s.taskDeleted);
         // The test fills the considered tasks only when the window is open, so here the deletion
         // of B does not touch them. The next case has B among them and expects two more
         // notifications.
         EXPECT_FALSE(s.consideredTasksDidChange);
     },
     N{AN::HVRearrangeTaskArrays}, {}, {}},
    {"TaskDeletedWhileTheMainWindowIsOpen", nullptr,
     [](Tree& t, AppFixture&) { hvContextOf(t.b)->deleteObject(t.b); },
     [](const ChangeState& s, const Tree& t) {
         EXPECT_TRUE(s.consideredTasksDidChange);
         EXPECT_TRUE(s.redrawDatePicker);
         Q_UNUSED(t);
     },
     N{AN::ConsideredTasksChanged, AN::HVRedrawDatePicker, AN::HVRearrangeTaskArrays}, {}, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, SaveRefresh, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first timing added after the store was opened again, on a day without a set: the
// analysis tells that the task's timings and sets changed from the change records, without
// reading the task's saved timings (three a day over many days).
class SaveAnalysisReads : public AppFixture
{
};

TEST_F(SaveAnalysisReads, AnAddedTimingLeavesTheTasksSavedTimingsUnread)
{
    constexpr int kDays = 40;
    openStore();
    HVCDTask* task = makeTask("A");
    makeTask("B");
    const Date now = clock().now();
    for (int day = 1; day <= kDays; ++day)
        for (int hour = 2; hour <= 6; hour += 2) {
            // Three half-hour timings a day, ending 2, 4 and 6 hours before the same time of day.
            // For day 1 and hour 2 the end is 86400 + 7200 = 93600 seconds ago. Over 40 days this
            // makes 120 timings.
            const Date end = now.addingTimeInterval(-86400.0 * day - 3600.0 * hour);
            makeTiming(task, end.addingTimeInterval(-1800), end);
        }
    save();
    // A new delegate has to open the saved store, because the old context still holds the timings
    // made above and would hide whether the analysis reads them.
    delegate.reset();
    delegate = std::make_unique<AppDelegate>();
    // These hooks were set on the old delegate, so the new one needs them again.
    delegate->setTerminator([this](int status) { terminations << status; });
    delegate->quitCoordinator().setEventLoopExit([this] { ++eventLoopExits; });
    openStore();
    installFakes();
    delegate->disableAutomaticUIUpdate();
    // The old pointer belonged to the context that is gone. The task is looked up again by name,
    // and B is passed over.
    task = nullptr;
    for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context()))
        if (t->taskName() == QStringLiteral("A"))
            task = t;
    ASSERT_NE(task, nullptr);
    // Taken after the look-up of the tasks, so that only objects brought in by adding and saving
    // the new timing are counted.
    const qsizetype before = context()->registeredObjectCount();

    ASSERT_NE(makeTiming(task, now.addingTimeInterval(-3600), now.addingTimeInterval(-600)), nullptr);
    save();
    EXPECT_EQ(delegate->failedSaveCount(), 0u);
    EXPECT_FALSE(context()->hasChanges());
    const ChangeState& s = delegate->changeState();
    EXPECT_EQ(s.tasksWithAddedOrDeletedTimings, QSet<HVCDTask*>{task});
    EXPECT_EQ(s.tasksWithAddedOrDeletedTimingSets, QSet<HVCDTask*>{task}) << "today's set is new";
    EXPECT_EQ(s.tasksThatChangedTheirTotalTime, QSet<HVCDTask*>{task});
    // The task's sets (one a day, read to find today's), today's new set, the new timing,
    // the origin and the preferences: none of the 120 saved timings.
    EXPECT_LT(context()->registeredObjectCount() - before, kDays + 10) << "the save read the task's timings";
    // This has to come after the count, since reading the timings here may register all 121 of
    // them.
    EXPECT_EQ(task->timings().size(), 3 * kDays + 1);
}
